/*
 * Packs a sector's outlines into one block of vertex indices with an end offset for each surface,
 * and reads single outlines back from it.
 */
#include "standin/view/SceneSector.h"

namespace standin {

std::vector<Vec3> SceneSector::outline(std::size_t surface) const {
  // An outline starts where the one before ends: outlines of 4 and 3 points have ends 4 and 7, so
  // surface 1 reads entries 4 to 6.
  const std::uint32_t begin = surface == 0 ? 0 : outlineEnds[surface - 1];
  std::vector<Vec3> points;
  points.reserve(outlineEnds[surface] - begin);
  for (std::uint32_t p = begin; p < outlineEnds[surface]; ++p) {
    points.push_back(vertices[outlineVertices[p]]);
  }
  return points;
}

SceneSector sceneSectorOf(const Sector& sector) {
  SceneSector copy{sector.vertices, {}, {}, NoBox, {}, 0};
  copy.outlineEnds.reserve(sector.surfaces.size());
  for (const Surface& surface : sector.surfaces) {
    copy.outlineVertices.insert(copy.outlineVertices.end(), surface.vertices.begin(),
                                surface.vertices.end());
    copy.outlineEnds.push_back(static_cast<std::uint32_t>(copy.outlineVertices.size()));
  }
  const std::optional<Box> box = boxAround(sector.vertices);
  if (!box) return copy;
  copy.box = *box;
  copy.centre = (box->low + box->high) * 0.5;
  // Half the box's diagonal, so the sphere holds every vertex.
  copy.radius = length(box->high - box->low) * 0.5;
  return copy;
}

}  // namespace standin
