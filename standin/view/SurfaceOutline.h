#pragma once

#include "standin/Level.h"

#include <vector>

namespace standin {

// The positions of the surface's outline, in outline order; the surface belongs to `owner`
// and names only vertices it has.
inline std::vector<Vec3> outlinePoints(const Sector& owner, const Surface& surface) {
  std::vector<Vec3> points;
  points.reserve(surface.vertices.size());
  for (int vertex : surface.vertices) points.push_back(owner.vertices[vertex]);
  return points;
}

// The fewest points of an outline that spans an area.
inline constexpr std::size_t MinPolygonPoints = 3;

// Calls `visit(Selection, const std::vector<Vec3>& outline)` for every surface of `owner`, sector
// number `sector`, that spans an area: three or more vertices. Shorter outlines have nothing to
// draw or to hit.
template <class Visit>
void forEachPolygonOf(const Sector& owner, int sector, Visit visit) {
  for (std::size_t f = 0; f < owner.surfaces.size(); ++f) {
    const std::vector<Vec3> outline = outlinePoints(owner, owner.surfaces[f]);
    if (outline.size() < MinPolygonPoints) continue;
    visit(Selection{sector, static_cast<int>(f)}, outline);
  }
}

// The same for every sector.
template <class Visit>
void forEachPolygon(const std::vector<Sector>& sectors, Visit visit) {
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    forEachPolygonOf(sectors[s], static_cast<int>(s), visit);
  }
}

}  // namespace standin
