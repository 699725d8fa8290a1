#pragma once

#include "host/ToolState.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "tests/support/RecordingHost.h"

#include <cstddef>
#include <string_view>

namespace testsupport {

// The stand-in editor's sample level as the host, every call recorded, and the tool's state.
// A window built on it is declared after it, so the host outlives the tool state, which
// outlives the window, as in the program.
struct SampleHost {
  standin::Level level = standin::makeSampleLevel();
  RecordingHost recorder{standin::makeApplicationObject(level)};
  host::ToolState state;

  std::size_t callsNamed(std::string_view name) const {
    std::size_t count = 0;
    for (const RecordedCall& call : recorder.calls()) count += call.name == name;
    return count;
  }
};

}  // namespace testsupport
