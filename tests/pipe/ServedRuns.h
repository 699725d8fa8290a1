#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace host {
struct ToolState;
}

namespace testsupport {
class FakePipeWindow;
}

namespace pipetest {

// One press of CREATE on a window showing a mode and the numbers typed into its boxes, against
// the real jed-standin program serving its sample room, and the hash of the level file the
// program saves once the tool has let go of it. The same run must save the same bytes over the
// socket on Linux and over COM on Windows.
struct ServedRun {
  const char* name;
  const char* mode;
  const char* rlText;
  const char* sectorsText;
  const char* bendAngleText;
  std::uint64_t savedLevelHash;
};

std::span<const ServedRun> servedRuns();

// The selection refresh the window makes when it becomes active, then CREATE with the run's
// mode and numbers in the window.
void pressCreate(const ServedRun& run, host::ToolState& state, testsupport::FakePipeWindow& window);

// pressCreate with a tool state of its own on `jedApp`, which must end on DONE with no message;
// the tool has let go of every object it took when this returns.
void pressCreateExpectingDone(const ServedRun& run, platform::ObjectRef jedApp);

// FNV-1a over the bytes of a file.
std::uint64_t fileHash(const std::filesystem::path& file);

}  // namespace pipetest
