/*
 * Works out with plain vector arithmetic where a pipe's faces must lie and compares that with
 * saved geometry through Google Test expectations. A straight run is checked vertex by vertex,
 * while a bend is checked by the centre and normal of its end face alone. Failures are recorded in
 * the running test, not returned.
 */
#include "ExpectedPipe.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {
namespace {

Point3 plus(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 minus(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 scaled(Point3 a, double factor) { return {a.x * factor, a.y * factor, a.z * factor}; }
// A quarter turn counter-clockwise seen from +z.
Point3 quarterTurned(Point3 a) { return {-a.y, a.x, a.z}; }
Point3 quarterTurnedAbout(Point3 a, Point3 centre) {
  return plus(centre, quarterTurned(minus(a, centre)));
}

void expectNear(Point3 actual, Point3 expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The far ring is the second half of a new sector's vertices, in outline order.
void expectFarRing(const SavedSector& sector, const std::vector<Point3>& expected) {
  // A mismatch leaves this function here, so the indexes below stay in range: 4 outline points
  // need 8 vertices, the far ring being 4 to 7.
  ASSERT_EQ(sector.vertices.size(), 2 * expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("far-ring vertex " + std::to_string(k));
    expectNear(sector.vertices[expected.size() + k], expected[k], ExactTolerance);
  }
}

// The outline moved `distance` against its normal, as a straight pipe carries it.
std::vector<Point3> movedAgainstNormal(const std::vector<Point3>& outline, double distance) {
  const Point3 step = scaled(normalOf(outline), -distance);
  std::vector<Point3> moved;
  for (const Point3& point : outline) moved.push_back(plus(point, step));
  return moved;
}

}  // namespace

void expectStraightRun(const SavedLevel& level, Selection start,
                       const std::vector<double>& distances) {
  ASSERT_EQ(level.sectors.size(), 1 + distances.size());
  const std::vector<Point3> outline = outlineOf(level, start);
  for (std::size_t sector = 1; sector <= distances.size(); ++sector) {
    SCOPED_TRACE("sector " + std::to_string(sector));
    // Each distance is measured from the start outline, not from the sector before: for distances
    // 1 and 3, the far ring of sector 2 lies 3 away.
    expectFarRing(level.sectors[sector], movedAgainstNormal(outline, distances[sector - 1]));
  }
}

void expectQuarterBend(const std::vector<Point3>& start, const std::vector<Point3>& endFace,
                       double radius) {
  const Point3 startNormal = normalOf(start);
  const Point3 travel = scaled(startNormal, -1);
  // For a start centred on the origin with normal (0, -1, 0) and radius 2, travel is (0, 1, 0) and
  // the centre (-2, 0, 0); the end face must then be centred on (-2, 2, 0) with normal (1, 0, 0).
  const Point3 bendCentre = plus(centroidOf(start), scaled(quarterTurned(travel), radius));
  expectNear(centroidOf(endFace), quarterTurnedAbout(centroidOf(start), bendCentre),
             BendTolerance);
  expectNear(normalOf(endFace), quarterTurned(startNormal), BendTolerance);
}

}  // namespace e2e
