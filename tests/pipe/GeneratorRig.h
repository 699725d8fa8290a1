#pragma once

#include "host/ToolState.h"
#include "pipe/BendMode.h"
#include "tests/pipe/ExpectedCalls.h"
#include "standin/Level.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/RecordingHost.h"

#include <cstdint>
#include <vector>

namespace pipetest {

// A sector holding `outline` as its surface 0, with its vertices numbered differently from the
// surface's positions: a stray vertex first, then the outline backwards. A reader that mixes up
// positions and vertex numbers gets other coordinates.
standin::Sector outlineSector(const std::vector<standin::Vec3>& outline);

// A vertical regular polygon of `count` corners in the plane x = 0, about (0, 0, 1).
std::vector<standin::Vec3> verticalPolygon(int count);

// The square of the worked examples: (0, -1, 0), (0, 1, 0), (0, 1, 2), (0, -1, 2).
std::vector<standin::Vec3> exampleSquare();

// The calls of a run over an outline made by outlineSector, with the object numbers a rig's
// recording host hands out after prepareRun.
ExpectedRun expectedOutlineRun(int count, int sectors);

// The selection refresh as the window makes it before CREATE hands over: CurSC, CurSF,
// CurSector and CurSurface from the host's selection, and the surface's normal read afresh.
void refreshSelection(host::ToolState& state);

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
