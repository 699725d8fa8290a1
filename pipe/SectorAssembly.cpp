#include "pipe/SectorAssembly.h"

#include "host/HostArgument.h"
#include "host/HostHandle.h"
#include "host/ToolState.h"
#include "host/VariantConversion.h"
#include "pipe/ExtendedArithmetic.h"
#include "pipe/GenerationSetUp.h"
#include "pipe/PipeWindow.h"
#include "pipe/RingGeometry.h"

#include <string>

namespace pipes {
namespace {

using host::byRef;
using host::byValue;
using host::CallKind;
using host::HostHandle;
using host::Point3;

// The level is fetched anew for every use, and let go as soon as that use is over.
HostHandle fetchLevel(const host::ToolState& state) {
  HostHandle level;
  level.receive(state.JedApp, "Level", CallKind::Get);
  return level;
}

void addSector(host::ToolState& state) {
  state.CurSC = host::toInteger(fetchLevel(state).call("AddSector", CallKind::Get));
  state.NewSector.receive(fetchLevel(state), "GetSector", CallKind::Method, {byRef(state.CurSC)});
}

void addVertex(const host::ToolState& state, Point3 point) {
  state.NewSector.call("AddVertex", CallKind::Method,
                       {byRef(point.x), byRef(point.y), byRef(point.z)});
}

// The near ring copies the current surface as the host holds it, which after the first sector
// is the far ring of the sector before.
void addNearRing(const host::ToolState& state) {
  for (std::int32_t k = 0; k <= state.LastVertex; ++k) {
    Point3 point;
    readCurrentSurfaceVertex(state, k, point);
    addVertex(state, point);
  }
}

void addFarRing(const host::ToolState& state, const GenerationPlan& plan, std::int32_t sector) {
  const SectorValues values = sectorValuesFor(plan, sector);
  for (std::int32_t k = 0; k <= state.LastVertex; ++k) {
    addVertex(state, FarRingPoint(plan, values, state.BasePoints[k]));
  }
}

void addSurface(host::ToolState& state) {
  state.CurSF = host::toInteger(state.NewSector.call("AddSurface", CallKind::Get));
  state.NewSurface.receive(state.NewSector, "GetSurface", CallKind::Method, {byRef(state.CurSF)});
}

void insertVertex(const host::ToolState& state, std::int32_t position, std::int32_t vertex) {
  state.NewSurface.call("InsertVertex", CallKind::Method, {byValue(position), byValue(vertex)});
}

void update(const HostHandle& object) { object.call("Update", CallKind::Method); }

void addStartFace(host::ToolState& state) {
  addSurface(state);
  for (std::int32_t p = 0; p <= state.LastVertex; ++p) insertVertex(state, p, state.LastVertex - p);
  update(state.NewSurface);
}

// Side face k joins edge k of the near ring, from vertex k to the next (the last wraps to 0),
// to the same edge of the far ring taken the other way.
void addSideFace(host::ToolState& state, std::int32_t k) {
  const std::int32_t far = state.LastVertex + 1;
  const bool isLastEdge = k == state.LastVertex;
  addSurface(state);
  insertVertex(state, 0, k);
  insertVertex(state, 1, isLastEdge ? 0 : k + 1);
  insertVertex(state, 2, isLastEdge ? far : far + 1 + k);
  insertVertex(state, 3, far + k);
  update(state.NewSurface);
}

void addEndFace(host::ToolState& state) {
  addSurface(state);
  for (std::int32_t p = 0; p <= state.LastVertex; ++p) {
    insertVertex(state, p, state.LastVertex + 1 + p);
  }
  update(state.NewSurface);
  update(state.NewSurface);
  update(state.NewSector);
}

// The next sector, and a later run, start from the end face just made.
void selectEndFace(host::ToolState& state) {
  state.JedApp.call("SendKey", CallKind::Method, {byValue(0), byValue(65)});
  state.JedApp.call("SetCurSF", CallKind::Method, {byRef(state.CurSC), byRef(state.CurSF)});
  state.CurSector.receive(fetchLevel(state), "GetSector", CallKind::Method, {byRef(state.CurSC)});
  state.CurSurface.receive(fetchLevel(state), "GetSurface", CallKind::Method,
                           {byRef(state.CurSC), byRef(state.CurSF)});
  state.JedApp.call("UpdateMap", CallKind::Method);
}

void buildSector(host::ToolState& state, const GenerationPlan& plan, std::int32_t sector) {
  addSector(state);
  addNearRing(state);
  addFarRing(state, plan, sector);
  update(state.NewSector);
  addStartFace(state);
  for (std::int32_t k = 0; k <= state.LastVertex; ++k) addSideFace(state, k);
  addEndFace(state);
  selectEndFace(state);
}

}  // namespace

void CreateSectors(PipeWindow& window, host::ToolState& state) {
  const ExtendedPrecisionScope precision;
  const GenerationPlan plan = PrepareGeneration(window, state);
  for (std::int32_t sector = 1; sector <= state.SectorCount; ++sector) {
    buildSector(state, plan, sector);
  }
  window.setCreateCaption(std::string(DoneCaption));
}

}  // namespace pipes
