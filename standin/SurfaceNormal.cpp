/*
 * Sums one term per edge of the outline for each axis, then scales the sum to unit length.
 */
#include "standin/SurfaceNormal.h"

#include <cmath>

namespace standin {

Vec3 newellNormal(std::span<const Vec3> outline) {
  constexpr std::size_t MinPolygonPoints = 3;
  if (outline.size() < MinPolygonPoints) return {};
  // Extended precision keeps long thin outlines from cancelling to a wrong direction.
  long double nx = 0, ny = 0, nz = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec3& a = outline[i];
    // The remainder pairs the last point with the first, closing the outline.
    const Vec3& b = outline[(i + 1) % outline.size()];
    nx += (static_cast<long double>(a.y) - b.y) * (static_cast<long double>(a.z) + b.z);
    ny += (static_cast<long double>(a.z) - b.z) * (static_cast<long double>(a.x) + b.x);
    // For the unit square (0,0), (1,0), (1,1), (0,1) at z = 0 only the third edge counts: (1 - 0)
    // * (1 + 1) = 2, so the normal is (0, 0, 1).
    nz += (static_cast<long double>(a.x) - b.x) * (static_cast<long double>(a.y) + b.y);
  }
  const long double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length == 0 || !std::isfinite(length)) return {};
  return {static_cast<double>(nx / length), static_cast<double>(ny / length),
          static_cast<double>(nz / length)};
}

}  // namespace standin
