/*
 * Checks newellNormal against outlines whose unit normal is known by construction: rectangles on
 * the axes, triangles, regular polygons and outlines that enclose no area. One table drives the
 * only test, with regularPolygon supplying the cases of 24 corners. The normal is compared
 * component by component, so a flipped sign or a length other than 1 fails.
 */
#include "standin/SurfaceNormal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using standin::Vec3;

std::vector<Vec3> regularPolygon(int corners, double radius, Vec3 centre, double facingAngle) {
  // Counter-clockwise seen from the direction (cos facingAngle, sin facingAngle, 0) when
  // facingAngle is given, or from +z when it is NaN.
  std::vector<Vec3> outline;
  for (int k = 0; k < corners; ++k) {
    // The product is a double before it is divided, so no angle is lost to integer division:
    // corner 1 of 4 gives pi / 2.
    const double a = 2 * std::numbers::pi * k / corners;
    const double u = radius * std::cos(a);
    const double v = radius * std::sin(a);
    // NaN compares unequal even to itself, so only isnan can recognise it.
    if (std::isnan(facingAngle)) {
      outline.push_back({centre.x + u, centre.y + v, centre.z});
      continue;
    }
    // In the vertical plane facing that way, u runs to the viewer's right, v upwards.
    outline.push_back({centre.x - u * std::sin(facingAngle), centre.y + u * std::cos(facingAngle),
                       centre.z + v});
  }
  return outline;
}

TEST(SurfaceNormal, isTheUnitNormalOfTheCounterClockwiseSide) {
  // About four and a half times the spacing of doubles at 1, which leaves room for the rounding of
  // the sines, cosines and square root.
  constexpr double Tolerance = 1e-15;
  const double third = 1 / std::sqrt(3.0);
  const double facing = std::numbers::pi / 6;
  struct Case {
    std::string name;
    std::vector<Vec3> outline;
    Vec3 normal;
  };
  // The last four outlines span no plane. They must give the zero vector, and a NaN from dividing
  // by a zero length would fail EXPECT_NEAR.
  const std::vector<Case> cases = {
      {"wall facing +x", {{0, -1, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}}, {1, 0, 0}},
      {"same wall the other way round", {{0, -1, 2}, {0, 1, 2}, {0, 1, 0}, {0, -1, 0}}, {-1, 0, 0}},
      {"floor", {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}}, {0, 0, 1}},
      {"ceiling", {{0, 0, 4}, {0, 8, 4}, {8, 8, 4}, {8, 0, 4}}, {0, 0, -1}},
      {"slanted triangle", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {third, third, third}},
      {"triangle far from the origin", {{1e6, 1e6, 7}, {1e6 + 1, 1e6, 7}, {1e6, 1e6 + 1, 7}},
       {0, 0, 1}},
      {"regular 24-gon, flat", regularPolygon(24, 3, {1, 2, 5}, std::nan("")), {0, 0, 1}},
      {"regular 24-gon, vertical", regularPolygon(24, 2, {4, -3, 1}, facing),
       {std::cos(facing), std::sin(facing), 0}},
      {"no points", {}, {0, 0, 0}},
      {"two points", {{0, 0, 0}, {1, 1, 1}}, {0, 0, 0}},
      {"points on a line", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, {0, 0, 0}},
      {"one point repeated", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 normal = standin::newellNormal(c.outline);
    EXPECT_NEAR(normal.x, c.normal.x, Tolerance);
    EXPECT_NEAR(normal.y, c.normal.y, Tolerance);
    EXPECT_NEAR(normal.z, c.normal.z, Tolerance);
  }
}

}  // namespace
