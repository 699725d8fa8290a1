/*
 * Finds the surface under a pixel by sending a ray from the camera through the sectors. Sectors
 * whose box the ray misses are skipped; in the others each outline's plane is met with the ray and
 * the meeting point tested against the outline. One best hit is carried along and replaced only by
 * a better one.
 */
#include "standin/view/SurfacePicker.h"

#include "standin/SurfaceNormal.h"
#include "standin/view/SurfaceOutline.h"
#include "standin/view/Vec3Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace standin {
namespace {

struct Hit {
  Selection surface;
  double distance = 0;
  bool isSeenFromInside = false;

  // Inside views win over views from behind, then the nearer one.
  bool isBetterThan(const Hit& other) const {
    // An inside view at distance 9 beats a view from behind at distance 2.
    if (isSeenFromInside != other.isSeenFromInside) return isSeenFromInside;
    return distance < other.distance;
  }
};

struct PlanePoint {
  double u = 0;
  double v = 0;
};

// Drops the coordinate along which the normal is largest, so the outline keeps its area.
PlanePoint flatten(Vec3 point, Vec3 normal) {
  const double ax = std::abs(normal.x);
  const double ay = std::abs(normal.y);
  const double az = std::abs(normal.z);
  if (ax >= ay && ax >= az) return {point.y, point.z};
  if (ay >= az) return {point.z, point.x};
  return {point.x, point.y};
}

// Even-odd rule on the outline flattened onto its plane.
bool isInsideOutline(const std::vector<Vec3>& outline, Vec3 normal, Vec3 point) {
  const PlanePoint p = flatten(point, normal);
  bool isInside = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const PlanePoint a = flatten(outline[i], normal);
    const PlanePoint b = flatten(outline[j], normal);
    // A point level with p counts as not above it, so a corner shared by two edges is not counted
    // twice. Level edges are skipped, which keeps the divisor below from being zero.
    if ((a.v > p.v) == (b.v > p.v)) continue;
    const double crossingU = a.u + (p.v - a.v) * (b.u - a.u) / (b.v - a.v);
    if (p.u < crossingU) isInside = !isInside;
  }
  return isInside;
}

std::optional<Hit> hitOf(const Ray& ray, const std::vector<Vec3>& outline, Selection surface) {
  const Vec3 normal = newellNormal(outline);
  const double approach = dot(normal, ray.direction);
  // The ray runs along the plane, or the outline has no area and so no normal; either way there is
  // no distance to divide out.
  if (approach == 0) return std::nullopt;
  const double distance = dot(normal, outline.front() - ray.origin) / approach;
  // Written as a negation so that a NaN distance is rejected too.
  if (!(distance > 0)) return std::nullopt;
  if (!isInsideOutline(outline, normal, ray.origin + ray.direction * distance)) return std::nullopt;
  return Hit{surface, distance, approach < 0};
}

// Slabs: the ray's stretch inside each pair of planes of the box must overlap.
bool meetsBox(const Ray& ray, const Box& box) {
  // Starting at 0 rules out boxes wholly behind the ray's origin.
  double enter = 0;
  double leave = std::numeric_limits<double>::infinity();
  const double origin[] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const double direction[] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const double low[] = {box.low.x, box.low.y, box.low.z};
  const double high[] = {box.high.x, box.high.y, box.high.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to these two planes never crosses them, so only its origin decides.
    if (direction[axis] == 0) {
      if (origin[axis] < low[axis] || origin[axis] > high[axis]) return false;
      continue;
    }
    const double a = (low[axis] - origin[axis]) / direction[axis];
    const double b = (high[axis] - origin[axis]) / direction[axis];
    // If x is inside from 2 to 5 and y from 6 to 8, enter becomes 6 and leave 5: a miss.
    enter = std::max(enter, std::min(a, b));
    leave = std::min(leave, std::max(a, b));
  }
  return enter <= leave;
}

}  // namespace

std::optional<Selection> pickSurface(const std::vector<Sector>& sectors, const ViewCamera& camera,
                                     ScreenPoint pixel, std::span<const Box> sectorBoxes) {
  const Ray ray = camera.rayThrough(pixel);
  std::optional<Hit> best;
  const auto visit = [&](Selection surface, const std::vector<Vec3>& outline) {
    const std::optional<Hit> hit = hitOf(ray, outline, surface);
    if (hit && (!best || hit->isBetterThan(*best))) best = hit;
  };
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    // Boxes are matched to sectors by index; a sector past the end of the boxes is tested surface
    // by surface.
    if (s < sectorBoxes.size() && !meetsBox(ray, sectorBoxes[s])) continue;
    forEachPolygonOf(sectors[s], static_cast<int>(s), visit);
  }
  if (!best) return std::nullopt;
  return best->surface;
}

}  // namespace standin
