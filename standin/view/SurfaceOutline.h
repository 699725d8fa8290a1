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

// Calls `visit(Selection, const std::vector<Vec3>& outline)` for every surface that spans an
// area: three or more vertices. Shorter outlines have nothing to draw or to hit.
template <class Visit>
void forEachPolygon(const std::vector<Sector>& sectors, Visit visit) {
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    for (std::size_t f = 0; f < sectors[s].surfaces.size(); ++f) {
      const std::vector<Vec3> outline = outlinePoints(sectors[s], sectors[s].surfaces[f]);
      if (outline.size() < MinPolygonPoints) continue;
      visit(Selection{static_cast<int>(s), static_cast<int>(f)}, outline);
    }
  }
}

}  // namespace standin
