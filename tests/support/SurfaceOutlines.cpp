/*
 * Builds small outlines with known coordinates, and a one-surface sector around any of them, for
 * geometry tests.
 */
#include "tests/support/SurfaceOutlines.h"

#include <cmath>
#include <numbers>

namespace pipetest {

standin::Sector outlineSector(const std::vector<standin::Vec3>& outline) {
  const int count = static_cast<int>(outline.size());
  standin::Sector sector;
  sector.vertices.push_back({5, 5, 5});
  standin::Surface surface;
  for (int j = count - 1; j >= 0; --j) sector.vertices.push_back(outline[j]);
  // With 4 corners the surface lists vertices 4, 3, 2, 1; vertex 4 was pushed last and is
  // outline[0], so position 0 still gives the first corner.
  for (int j = 0; j < count; ++j) surface.vertices.push_back(count - j);
  sector.surfaces.push_back(surface);
  return sector;
}

// For a count of 4 the corners are, up to rounding, (0, 1, 1), (0, 0, 2), (0, -1, 1) and (0, 0,
// 0).
std::vector<standin::Vec3> verticalPolygon(int count) {
  std::vector<standin::Vec3> corners;
  for (int j = 0; j < count; ++j) {
    const double angle = 2 * std::numbers::pi * j / count;
    corners.push_back({0, std::cos(angle), 1 + std::sin(angle)});
  }
  return corners;
}

std::vector<standin::Vec3> exampleSquare() {
  return {{0, -1, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}};
}

}  // namespace pipetest
