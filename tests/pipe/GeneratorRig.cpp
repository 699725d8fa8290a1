#include "tests/pipe/GeneratorRig.h"

#include "host/HostArgument.h"
#include "standin/ApplicationObject.h"

#include <cmath>
#include <numbers>
#include <string>

namespace pipetest {
namespace {

using host::byRef;
using host::CallKind;

std::string captionOf(pipes::BendMode mode) {
  switch (mode) {
    case pipes::BendMode::Radius: return std::string(pipes::RadiusCaption);
    case pipes::BendMode::Length: return std::string(pipes::LengthCaption);
    case pipes::BendMode::Increment: return std::string(pipes::IncrementCaption);
  }
  return {};
}

}  // namespace

void refreshSelection(host::ToolState& state) {
  state.JedApp.call("GetCurSF", CallKind::Method, {byRef(state.CurSC), byRef(state.CurSF)});
  host::HostHandle level;
  level.receive(state.JedApp, "Level", CallKind::Get);
  state.CurSector.receive(level, "GetSector", CallKind::Method, {byRef(state.CurSC)});
  state.CurSurface.receive(level, "GetSurface", CallKind::Method,
                           {byRef(state.CurSC), byRef(state.CurSF)});
  state.CurSurface.call("GetNormal", CallKind::Method,
                        {byRef(state.NormalX), byRef(state.NormalY), byRef(state.NormalZ)});
}

standin::Sector outlineSector(const std::vector<standin::Vec3>& outline) {
  const int count = static_cast<int>(outline.size());
  standin::Sector sector;
  sector.vertices.push_back({5, 5, 5});
  standin::Surface surface;
  for (int j = count - 1; j >= 0; --j) sector.vertices.push_back(outline[j]);
  for (int j = 0; j < count; ++j) surface.vertices.push_back(count - j);
  sector.surfaces.push_back(surface);
  return sector;
}

ExpectedRun expectedOutlineRun(int count, int sectors) {
  // prepareRun leaves the current sector as object 2 and its surface as object 3.
  ExpectedRun expected(4, 2, 3);
  std::vector<int> surfaceVertices;
  for (int j = 0; j < count; ++j) surfaceVertices.push_back(count - j);
  expected.setUp(surfaceVertices);
  for (int i = 1; i <= sectors; ++i) expected.sector(i);
  return expected;
}

std::vector<standin::Vec3> verticalPolygon(int count) {
  std::vector<standin::Vec3> corners;
  for (int j = 0; j < count; ++j) {
    const double angle = 2 * std::numbers::pi * j / count;
    corners.push_back({0, std::cos(angle), 1 + std::sin(angle)});
  }
  return corners;
}

std::vector<standin::Vec3> exampleSquare() { return {{0, -1, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}}; }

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
  host.clear();
}

}  // namespace pipetest
