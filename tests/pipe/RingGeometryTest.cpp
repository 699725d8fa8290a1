/*
 * Checks where the points of a pipe's rings land and how their arithmetic is rounded. The ring
 * tests load an outline, a normal and the run's inputs into a ToolState, have planOf turn them
 * into a plan, and read rings back through farRing, which applies one sector's values to the base
 * points. LENGTH and INCREMENT runs step straight against the normal, while RADIUS runs turn about
 * a centre set off from the centroid. The plan has to exist before a ring is asked for, and making
 * it in RADIUS mode also rewrites the normal and bend angle in the state. Many comparisons are
 * exact or bitwise because the rounding itself is under test.
 */
#include "pipe/RingGeometry.h"

#include "host/ToolState.h"
#include "pipe/ExtendedArithmetic.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace pipes {
namespace {

using host::Point3;
using platformtest::expectThrowsWithText;

// The square of the worked examples: a wall at x = 0 whose host normal points along +x.
const std::vector<Point3> Square = {{0, -1, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}};

// LastVertex is the highest index, not the count: the four-point square gives 3. Points beyond the
// outline are left as they were, so readers have to stop at LastVertex.
void fillState(host::ToolState& state, const std::vector<Point3>& outline, Point3 normal) {
  state.LastVertex = static_cast<std::int32_t>(outline.size()) - 1;
  for (std::size_t j = 0; j < outline.size(); ++j) state.BasePoints[j] = outline[j];
  state.NormalX = normal.x;
  state.NormalY = normal.y;
  state.NormalZ = normal.z;
}

// The bend angle defaults to 0 because straight runs ignore it; RADIUS tests pass their own.
void fillSquare(host::ToolState& state, double rlValue, std::int32_t sectorCount,
                double bendAngle = 0.0) {
  fillState(state, Square, {1, 0, 0});
  state.RLValue = rlValue;
  state.SectorCount = sectorCount;
  state.BendAngle = bendAngle;
}

// Sectors are numbered from 1, since sector i lies i steps from the base ring. The loop includes
// LastVertex, and a LastVertex of -1 gives an empty ring.
std::vector<Point3> farRing(const GenerationPlan& plan, const host::ToolState& state,
                            std::int32_t sector) {
  const SectorValues values = sectorValuesFor(plan, sector);
  std::vector<Point3> ring;
  for (std::int32_t k = 0; k <= state.LastVertex; ++k) {
    ring.push_back(FarRingPoint(plan, values, state.BasePoints[k]));
  }
  return ring;
}

// The plan as the set-up makes it, from the base points summed as RADIUS sums them.
GenerationPlan planOf(BendMode mode, host::ToolState& state) {
  // The sum goes through addedToSum so that it is rounded after each point, which the centroid
  // test depends on. The state is passed on as mutable because a RADIUS plan changes it.
  Point3 sum;
  for (std::int32_t j = 0; j <= state.LastVertex; ++j) sum = addedToSum(sum, state.BasePoints[j]);
  return planGeneration(mode, state, sum);
}

// Comparing bit patterns is stricter than ==, which treats 0.0 and -0.0 as equal.
std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

void expectNear(const Point3& actual, const Point3& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(DegToRad, isTheTenDigitPiOverOneEightyInExtendedPrecision) {
  // The volatile read keeps the division at run time, in long double, instead of letting it be
  // folded into a constant.
  volatile long double tenDigitPi = 3.141592654L;
  EXPECT_EQ(DegToRad, tenDigitPi / 180);
  EXPECT_LE(std::fabs(DegToRad - 0.01745329252222222222L), 1e-20L);
  // The ten-digit pi is about 4.1e-10 too large, and divided by 180 that leaves an excess of about
  // 2.3e-12 per degree. Swapping in a more exact pi would fail here.
  EXPECT_LE(std::fabs(DegToRad - std::numbers::pi_v<long double> / 180 - 2.3e-12L), 0.05e-12L);
}

// LENGTH divides the value by the sector count, so 10 over 4 steps by 2.5, while INCREMENT takes
// the value as the step itself. Sector i then lies i steps along -x, because the normal is +x. The
// chosen distances are exact in binary, which lets the test use == throughout.
TEST(RingGeometry, straightRunsStepAgainstTheHostNormal) {
  struct Case {
    const char* name;
    BendMode mode;
    double rlValue;
    std::int32_t sectorCount;
    std::vector<double> distances;
  };
  const Case cases[] = {
      {"LENGTH 10 over 4", BendMode::Length, 10, 4, {2.5, 5, 7.5, 10}},
      {"INCREMENT 2 over 5", BendMode::Increment, 2, 5, {2, 4, 6, 8, 10}},
      {"LENGTH over a single sector", BendMode::Length, 3.25, 1, {3.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ToolState state;
    fillSquare(state, c.rlValue, c.sectorCount);
    const GenerationPlan plan = planOf(c.mode, state);
    ASSERT_EQ(plan.SectorStep, c.distances.front());
    for (std::int32_t i = 1; i <= c.sectorCount; ++i) {
      const double distance = c.distances[i - 1];
      EXPECT_EQ(sectorValuesFor(plan, i).SectorDistance, distance);
      const std::vector<Point3> expected = {
          {-distance, -1, 0}, {-distance, 1, 0}, {-distance, 1, 2}, {-distance, -1, 2}};
      EXPECT_EQ(farRing(plan, state, i), expected) << "sector " << i;
    }
  }
}

TEST(RingGeometry, straightPointIsRoundedOnceFromTheExtendedFormula) {
  // 0.3 - 3 * 0.1 is -2^-55 when the product is kept in extended precision, -2^-54 when the
  // product is rounded to double first.
  host::ToolState state;
  // One vertex and one sector of INCREMENT 3 reduce the x coordinate to exactly 0.3 - 3 * 0.1,
  // with nothing else to round.
  fillState(state, {{0.3, 0, 0}}, {0.1, 0, 0});
  state.RLValue = 3;
  state.SectorCount = 1;
  const GenerationPlan plan = planOf(BendMode::Increment, state);
  EXPECT_EQ(bitsOf(farRing(plan, state, 1).front().x), bitsOf(-0x1p-55));
}

// A straight plan must leave the state as the host filled it, unlike a RADIUS plan, which reverses
// the normal and drops the sign of the angle. The value 4 over 2 sectors puts the first ring at 2
// for LENGTH and at 4 for INCREMENT.
TEST(RingGeometry, straightRunsLeaveNormalAndBendAngleAlone) {
  for (BendMode mode : {BendMode::Length, BendMode::Increment}) {
    host::ToolState state;
    fillState(state, Square, {0, 0, -1});
    state.RLValue = 4;
    state.SectorCount = 2;
    state.BendAngle = -30;
    const GenerationPlan plan = planOf(mode, state);
    EXPECT_EQ(state.NormalZ, -1);
    EXPECT_EQ(state.BendAngle, -30);
    // A normal pointing down sends the pipe up.
    const double distance = mode == BendMode::Length ? 2.0 : 4.0;
    EXPECT_EQ(farRing(plan, state, 1).front(), (Point3{0, -1, distance}));
  }
}

struct BendCase {
  const char* name;
  double bendAngle;
  Point3 bendAxis;
  Point3 centreOffset;
  Point3 bendCentre;
  std::vector<Point3> farRing;
};

// The sign of the angle ends up in the bend axis, +z or -z, and the state keeps the plain 90. The
// normal is reversed to (-1, 0, 0), and the axis crossed with it gives the centre offset: (0, 0,
// 1) x (-1, 0, 0) = (0, -1, 0). Radius 2 along that offset from the centroid (0, 0, 1) puts the
// centre at (0, -2, 1).
TEST(RingGeometry, squareBendsAQuarterTurnEitherWay) {
  const BendCase cases[] = {
      {"+90 turns counter-clockwise seen from +z",
       90,
       {0, 0, 1},
       {0, -1, 0},
       {0, -2, 1},
       {{-1, -2.0000000002, 0}, {-3, -2.0000000006, 0}, {-3, -2.0000000006, 2},
        {-1, -2.0000000002, 2}}},
      {"-90 turns clockwise",
       -90,
       {0, 0, -1},
       {0, 1, 0},
       {0, 2, 1},
       {{-3, 2.0000000006, 0}, {-1, 2.0000000002, 0}, {-1, 2.0000000002, 2},
        {-3, 2.0000000006, 2}}},
  };
  for (const BendCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::ToolState state;
    fillSquare(state, 2, 1, c.bendAngle);
    const GenerationPlan plan = planOf(BendMode::Radius, state);
    EXPECT_EQ(plan.Centroid, (Point3{0, 0, 1}));
    EXPECT_EQ(plan.BendAxis, c.bendAxis);
    EXPECT_EQ(state.BendAngle, 90);
    EXPECT_EQ((Point3{state.NormalX, state.NormalY, state.NormalZ}), (Point3{-1, 0, 0}));
    EXPECT_EQ(plan.CentreOffset, c.centreOffset);
    EXPECT_EQ(plan.BendCentre, c.bendCentre);
    EXPECT_EQ(plan.SectorStep, 90);

    const SectorValues values = sectorValuesFor(plan, 1);
    EXPECT_NEAR(values.SectorAngle, 1.570796327, 1e-15);
    // The ten-digit pi makes the quarter turn about 2.05e-10 radians too wide, so the cosine is
    // slightly negative instead of zero. The sine differs from 1 by far less than a double can
    // show, hence the exact check on it.
    EXPECT_NEAR(values.c, -2.05e-10, 0.005e-10);
    EXPECT_EQ(values.s, 1);
    EXPECT_NEAR(values.t, 1 - values.c, 1e-15);

    const std::vector<Point3> ring = farRing(plan, state, 1);
    const double az = c.bendAxis.z;
    const Point3 q = c.bendCentre;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      SCOPED_TRACE(k);
      // The printed digits, then the closed form of a turn about a vertical axis to a few ulps.
      expectNear(ring[k], c.farRing[k], 5e-11);
      // For the first vertex at +90, d is (0, 1, -1): x becomes 0 - 1 * 1 = -1 and y becomes -2 +
      // c * 1, about -2.0000000002. The vertex at y = 1 has d.y = 3, so its error in y is three
      // times as large.
      const Point3 d{Square[k].x - q.x, Square[k].y - q.y, Square[k].z - q.z};
      expectNear(ring[k],
                 {q.x + values.c * d.x - az * values.s * d.y,
                  q.y + az * values.s * d.x + values.c * d.y, q.z + d.z},
                 2e-15);
    }
  }
}

// Both zeros have to pick the +z axis, so the choice cannot rest on the sign bit. With c = 1 and s
// = t = 0 the turn is the identity, and the rings must match the square exactly, not just closely.
TEST(RingGeometry, bendAngleZeroKeepsEveryFarRingOnTheBaseRing) {
  for (double zero : {0.0, -0.0}) {
    SCOPED_TRACE(std::signbit(zero) ? "negative zero" : "zero");
    host::ToolState state;
    fillSquare(state, 2, 3, zero);
    const GenerationPlan plan = planOf(BendMode::Radius, state);
    EXPECT_EQ(plan.BendAxis, (Point3{0, 0, 1}));
    EXPECT_EQ(plan.SectorStep, 0);
    for (std::int32_t i = 1; i <= 3; ++i) {
      const SectorValues values = sectorValuesFor(plan, i);
      EXPECT_EQ(values.t, 0);
      EXPECT_EQ(values.c, 1);
      EXPECT_EQ(values.s, 0);
      EXPECT_EQ(farRing(plan, state, i), Square);
    }
  }
}

TEST(RingGeometry, bendTermTIsFormedFromTheUnroundedCosine) {
  // For a tiny angle 1 - cos is far below the spacing of doubles near 1: a cosine rounded to
  // double first would leave t wrong from its fifth digit on.
  host::ToolState state;
  // One ten-thousandth of a degree is about 1.75e-6 radians, so t is only about 1.5e-12, against a
  // spacing of about 1.1e-16 for doubles just below 1.
  fillSquare(state, 2, 1, 1e-4);
  const GenerationPlan plan = planOf(BendMode::Radius, state);
  const SectorValues values = sectorValuesFor(plan, 1);
  const long double half = std::sin(values.SectorAngle / 2.0L);
  // The identity 1 - cos a = 2 sin²(a / 2) gives a reference value without subtracting two nearly
  // equal numbers.
  const long double expected = 2 * half * half;
  EXPECT_LE(std::fabs(values.t - expected) / expected, 1e-7L);
}

// Four steps of 22.5 degrees make exactly 90, so the last ring of the four-sector run must match
// the single-sector ring bit for bit. Building each ring from the one before it would pile up
// rounding and break this.
TEST(RingGeometry, everyFarRingIsPlacedFromTheBaseRingAlone) {
  host::ToolState quarters;
  fillSquare(quarters, 2, 4, 90);
  const GenerationPlan steps = planOf(BendMode::Radius, quarters);
  host::ToolState whole;
  fillSquare(whole, 2, 1, 90);
  const GenerationPlan single = planOf(BendMode::Radius, whole);

  const std::vector<Point3> last = farRing(steps, quarters, 4);
  const std::vector<Point3> expected = farRing(single, whole, 1);
  for (std::size_t k = 0; k < last.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bitsOf(last[k].x), bitsOf(expected[k].x));
    EXPECT_EQ(bitsOf(last[k].y), bitsOf(expected[k].y));
    EXPECT_EQ(bitsOf(last[k].z), bitsOf(expected[k].z));
  }
}

TEST(RingGeometry, centroidRoundsTheRunningSumAfterEachAddition) {
  host::ToolState state;
  // 1e16 + 1 is a tie between two doubles and rounds back to 1e16, twice: the sum stays 1e16.
  fillState(state, {{1e16, 0, 0}, {1, 3, 0}, {1, 6, 3}}, {1, 0, 0});
  state.RLValue = 1;
  state.SectorCount = 1;
  state.BendAngle = 10;
  const GenerationPlan plan = planOf(BendMode::Radius, state);
  // A sum kept in extended precision would reach 1e16 + 2, and its third is a different double
  // from 1e16 / 3, so the bits tell the two ways of summing apart.
  EXPECT_EQ(bitsOf(plan.Centroid.x), bitsOf(static_cast<double>(1e16L / 3)));
  EXPECT_EQ(plan.Centroid.y, 3);
  EXPECT_EQ(plan.Centroid.z, 1);
}

// The normal has a small z part, which must not lift the centre off the centroid's height. Its
// horizontal part (0.6, 0.8) has length 1, so radius 5 gives a distance of 5. The step is 45 / 2 =
// 22.5.
TEST(RingGeometry, bendCentreLiesRadiusTimesTheHorizontalNormalFromTheCentroid) {
  host::ToolState state;
  fillState(state, Square, {0.6, 0.8, 0.001});
  state.RLValue = 5;
  state.SectorCount = 2;
  state.BendAngle = 45;
  const GenerationPlan plan = planOf(BendMode::Radius, state);
  EXPECT_EQ(plan.CentreOffset.z, 0);
  EXPECT_EQ(plan.BendCentre.z, plan.Centroid.z);
  EXPECT_NEAR(std::hypot(plan.BendCentre.x - plan.Centroid.x, plan.BendCentre.y - plan.Centroid.y),
              5, 1e-14);
  EXPECT_EQ(plan.SectorStep, 22.5);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The message depends on the operation: 10 / 0 is a division by zero, but with no vertices the
// centroid is 0 / 0, an invalid operation. The overflows are 10 * 1e308 for the tenth sector's
// distance and 2 * 1e308 for the bend centre, both above the largest double of about 1.8e308.
TEST(RingGeometry, arithmeticFaultsRaiseWhereAnOperationRaises) {
  struct Case {
    const char* name;
    BendMode mode;
    Point3 normal;
    double rlValue;
    std::int32_t sectorCount;
    std::int32_t lastVertex;
    const char* text;
  };
  const Case cases[] = {
      {"a distance beyond double", BendMode::Increment, {1, 0, 0}, 1e308, 10, 3,
       "Floating point overflow"},
      {"a bend centre beyond double", BendMode::Radius, {2, 0, 0}, 1e308, 1, 3,
       "Floating point overflow"},
      {"no sectors in LENGTH", BendMode::Length, {1, 0, 0}, 10, 0, 3,
       "Floating point division by zero"},
      {"no vertices in RADIUS", BendMode::Radius, {1, 0, 0}, 2, 1, -1,
       "Invalid floating point operation"},
      // The bend axis's zero x times the infinite normal, in the centre offset.
      {"an infinite normal in RADIUS", BendMode::Radius, {Infinity, 0, 0}, 2, 1, 3,
       "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ToolState state;
    fillState(state, Square, c.normal);
    // Set after fillState, which would otherwise derive it from the four points of the square.
    state.LastVertex = c.lastVertex;
    state.RLValue = c.rlValue;
    state.SectorCount = c.sectorCount;
    state.BendAngle = 90;
    // Planning and placing run inside one lambda because some faults belong to the plan and others
    // appear only once a sector's values are worked out.
    expectThrowsWithText<FloatingPointError>(
        [&] {
          const GenerationPlan plan = planOf(c.mode, state);
          farRing(plan, state, c.sectorCount);
        },
        c.text);
  }
}

// Nothing in these rings raises: a quiet NaN and an infinity go through the arithmetic as
// they are.
TEST(RingGeometry, aHostsInfinityOrNaNPassesThroughTheFarRing) {
  struct Case {
    const char* name;
    BendMode mode;
    double normalX;
    double farX;
  };
  const Case cases[] = {
      {"NaN normal in LENGTH", BendMode::Length, NaN, NaN},
      {"infinite normal in INCREMENT", BendMode::Increment, -Infinity, Infinity},
      {"NaN normal in RADIUS", BendMode::Radius, NaN, NaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ToolState state;
    fillSquare(state, 2, 1, 90);
    // Replaces the x that fillSquare wrote, so it has to come after it and before the plan is
    // made.
    state.NormalX = c.normalX;
    const GenerationPlan plan = planOf(c.mode, state);
    for (const Point3& point : farRing(plan, state, 1)) {
      // NaN never compares equal, not even to itself, so it needs its own check. For the infinity,
      // 0 - 2 * -Infinity gives +Infinity. In RADIUS the NaN first enters the centre's y and
      // reaches x through the turn.
      if (std::isnan(c.farX)) {
        EXPECT_TRUE(std::isnan(point.x)) << point.x;
      } else {
        EXPECT_EQ(point.x, c.farX);
      }
    }
  }
}

}  // namespace
}  // namespace pipes
