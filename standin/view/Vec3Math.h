/*
 * Gives the camera and the scene their vector arithmetic and axis-aligned boxes. Arguments are not
 * changed and each call returns a new value, so calls chain freely and share no state. The means
 * and boxes build on the small operators, and empty input has a defined answer instead of a
 * division by zero or a read past the end.
 */
#pragma once

#include "standin/Vec3.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

// The few vector operations the view and its picker need.
namespace standin {

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Right-handed: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the two flips the sign.
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }

// (0, 0, 0) stays as it is.
inline Vec3 normalized(Vec3 a) {
  const double size = length(a);
  if (size == 0) return a;
  return a * (1 / size);
}

// The mean of the points; (0, 0, 0) for none.
inline Vec3 centroid(std::span<const Vec3> points) {
  Vec3 sum;
  for (const Vec3& point : points) sum = sum + point;
  // Returned before the division, which would be 1 / 0 here and turn the sum into NaN.
  if (points.empty()) return sum;
  return sum * (1.0 / static_cast<double>(points.size()));
}

struct Box {
  Vec3 low;
  Vec3 high;
};

// Holds nothing: merging it with a box gives that box.
inline constexpr Box NoBox{{std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity()},
                           {-std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()}};

// The smallest box holding the points; nothing for none.
inline std::optional<Box> boxAround(std::span<const Vec3> points) {
  if (points.empty()) return std::nullopt;
  // Starts from a real point, not from zero, so a box away from the origin doesn't stretch back to
  // it.
  Box box{points.front(), points.front()};
  for (const Vec3& point : points) {
    box.low = {std::min(box.low.x, point.x), std::min(box.low.y, point.y),
               std::min(box.low.z, point.z)};
    box.high = {std::max(box.high.x, point.x), std::max(box.high.y, point.y),
                std::max(box.high.z, point.z)};
  }
  return box;
}

// Works axis by axis, so the infinities of NoBox lose to each finite bound.
inline Box merged(const Box& a, const Box& b) {
  const Vec3 low{std::min(a.low.x, b.low.x), std::min(a.low.y, b.low.y),
                 std::min(a.low.z, b.low.z)};
  const Vec3 high{std::max(a.high.x, b.high.x), std::max(a.high.y, b.high.y),
                  std::max(a.high.z, b.high.z)};
  return {low, high};
}

}  // namespace standin
