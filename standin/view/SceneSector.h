#pragma once

#include "standin/Level.h"
#include "standin/view/SurfaceOutline.h"
#include "standin/view/Vec3Math.h"

#include <cstdint>
#include <vector>

namespace standin {

// The view's own copy of one sector, drawn apart from the served level: its vertices and its
// outlines one after another in one block, and the sphere around it that decides how much of
// it is worth drawing.
struct SceneSector {
  std::vector<Vec3> vertices;
  std::vector<int> outlineVertices;
  // Where each surface's outline ends in outlineVertices.
  std::vector<std::uint32_t> outlineEnds;
  // Around its vertices; NoBox for a sector without any.
  Box box = NoBox;
  Vec3 centre;
  double radius = 0;

  std::size_t surfaceCount() const { return outlineEnds.size(); }
  // The positions of the surface's outline, in outline order.
  std::vector<Vec3> outline(std::size_t surface) const;
};

SceneSector sceneSectorOf(const Sector& sector);

// Calls `visit(Selection, const std::vector<Vec3>& outline)` for every surface of `scene`,
// sector number `sector`, of three or more vertices.
template <class Visit>
void forEachScenePolygon(const SceneSector& scene, int sector, Visit visit) {
  for (std::size_t f = 0; f < scene.surfaceCount(); ++f) {
    const std::vector<Vec3> outline = scene.outline(f);
    if (outline.size() < MinPolygonPoints) continue;
    visit(Selection{sector, static_cast<int>(f)}, outline);
  }
}

}  // namespace standin
