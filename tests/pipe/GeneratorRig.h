#pragma once

#include "host/ToolState.h"
#include "pipe/BendMode.h"
#include "standin/Level.h"
#include "tests/pipe/ExpectedCalls.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SelectionRefresh.h"
#include "tests/support/SurfaceOutlines.h"

#include <cstdint>
#include <vector>

namespace pipetest {

// The calls of a run over an outline made by outlineSector, with the object numbers a rig's
// recording host hands out after prepareRun.
ExpectedRun expectedOutlineRun(int count, int sectors);

// The stand-in editor's real objects, in-process, behind a recording host, with the tool's
// state and a window: everything a generator run touches.
struct GeneratorRig {
  GeneratorRig(std::vector<standin::Sector> sectors, standin::Selection selection);
  explicit GeneratorRig(const std::vector<standin::Vec3>& outline);

  // The selection refresh, the mode and the accepted numbers. Clears the recording afterwards.
  void prepareRun(pipes::BendMode mode, double rlValue, std::int32_t sectorCount,
                  double bendAngle = 0.0);

  standin::Level level;
  testsupport::RecordingHost host;
  host::ToolState state;
  testsupport::FakePipeWindow window;
};

}  // namespace pipetest
