/*
 * Gathers from the host what a run needs before any geometry is built, then hands it to
 * planGeneration. The steps depend on each other: the vertex count bounds the reading loop, and in
 * RADIUS the points are summed during that loop because the plan needs their total. Everything
 * read lands in the shared tool state, where later phases find it.
 */
#include "pipe/GenerationSetUp.h"

#include "host/HostArgument.h"
#include "host/ToolState.h"
#include "host/VariantConversion.h"
#include "pipe/PipeWindow.h"

#include <string>

namespace pipes {
namespace {

constexpr char TooManyVerticesText[] = "Surface has more than 24 vertices";
static_assert(host::MaxSurfaceVertices == 24, "the refusal's text names the limit");

using host::CallKind;

void readVertexCount(host::ToolState& state) {
  const std::int32_t count = host::toInteger(state.CurSurface.call("NVertices", CallKind::Get));
  if (count > host::MaxSurfaceVertices) throw GenerationError(TooManyVerticesText);
  // This is the last index, not the count: 4 vertices give 3, and 0 give -1, with which
  // readBasePoints reads nothing.
  state.LastVertex = count - 1;
}

// RADIUS sums each point as soon as it is read, so that a sum overflowing at one vertex stops
// the reading there. Returns the sum, zero in the other modes.
host::Point3 readBasePoints(host::ToolState& state, BendMode mode) {
  host::Point3 sum;
  for (std::int32_t j = 0; j <= state.LastVertex; ++j) {
    readCurrentSurfaceVertex(state, j, state.BasePoints[j]);
    if (mode == BendMode::Radius) sum = addedToSum(sum, state.BasePoints[j]);
  }
  return sum;
}

}  // namespace

void readCurrentSurfaceVertex(const host::ToolState& state, std::int32_t position,
                              host::Point3& point) {
  // The surface turns a position in its outline into a vertex number, which the sector then
  // resolves to coordinates, so CurSurface must belong to CurSector.
  std::int32_t vertex = host::toInteger(
      state.CurSurface.call("GetVertex", CallKind::Method, {host::byValue(position)}));
  state.CurSector.call("GetVertex", CallKind::Method,
                       {host::byRef(vertex), host::byRef(point.x), host::byRef(point.y),
                        host::byRef(point.z)});
}

GenerationPlan PrepareGeneration(PipeWindow& window, host::ToolState& state) {
  const BendMode mode = bendModeOf(window.modeCaption());
  window.setCreateCaption(std::string(WaitCaption));
  readVertexCount(state);
  const host::Point3 baseSum = readBasePoints(state, mode);
  return planGeneration(mode, state, baseSum);
}

}  // namespace pipes
