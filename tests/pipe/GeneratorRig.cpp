#include "tests/pipe/GeneratorRig.h"

#include "standin/ApplicationObject.h"

#include <string>

namespace pipetest {
namespace {

std::string captionOf(pipes::BendMode mode) {
  switch (mode) {
    case pipes::BendMode::Radius: return std::string(pipes::RadiusCaption);
    case pipes::BendMode::Length: return std::string(pipes::LengthCaption);
    case pipes::BendMode::Increment: return std::string(pipes::IncrementCaption);
  }
  // Reached only by a value outside the enumerators above.
  return {};
}

}  // namespace

ExpectedRun expectedOutlineRun(int count, int sectors) {
  // prepareRun leaves the current sector as object 2 and its surface as object 3.
  ExpectedRun expected(4, 2, 3);
  std::vector<int> surfaceVertices;
  // The surface lists its vertices in descending order: a count of 4 gives 4, 3, 2, 1.
  for (int j = 0; j < count; ++j) surfaceVertices.push_back(count - j);
  expected.setUp(surfaceVertices);
  for (int i = 1; i <= sectors; ++i) expected.sector(i);
  return expected;
}

// The host is built from `level`, which must therefore stay declared before it in the class.
GeneratorRig::GeneratorRig(std::vector<standin::Sector> sectors, standin::Selection selection)
    : level(std::move(sectors), selection), host(standin::makeApplicationObject(level)) {
  state.JedApp = host::HostHandle(host.createObject("JED.App"));
}

GeneratorRig::GeneratorRig(const std::vector<standin::Vec3>& outline)
    : GeneratorRig({outlineSector(outline)}, {0, 0}) {}

void GeneratorRig::prepareRun(pipes::BendMode mode, double rlValue, std::int32_t sectorCount,
                              double bendAngle) {
  window.mode = captionOf(mode);
  refreshSelection(state);
  state.RLValue = rlValue;
  state.SectorCount = sectorCount;
  state.BendAngle = bendAngle;
  // Comes last, so that the calls made by the selection refresh and by creating JED.App do not
  // show up in the run's recording.
  host.clear();
}

}  // namespace pipetest
