/*
 * Works out where each sector's far ring lies. A plan is made once per run from the mode and the
 * tool state; from it come the values of each sector, and these are applied to one base point at a
 * time. The plan's mode selects the formula at every stage, so sector values must be used with the
 * plan they came from. Intermediate steps stay in the number type E, and results become doubles
 * only where they pass through stored.
 */
#include "pipe/RingGeometry.h"

#include "host/ToolState.h"
#include "pipe/ExtendedArithmetic.h"

#include <cmath>

namespace pipes {
namespace {

using host::Point3;

// Each formula below is written once over the number type `E` (Extended or CheckedExtended)
// and worked out by `evaluated`, which checks it as a whole.

template <class E>
Point3 centroidOf(const Point3& sum, std::int32_t count) {
  const E n = count;
  return {stored(sum.x / n), stored(sum.y / n), stored(sum.z / n)};
}

// Zero of either sign bends like a positive angle.
Point3 bendAxisFor(double bendAngle) { return {0.0, 0.0, bendAngle >= 0 ? 1.0 : -1.0}; }

template <class E>
Point3 crossProduct(const Point3& a, const Point3& n) {
  return {stored(E{a.y} * n.z - E{a.z} * n.y), stored(E{a.z} * n.x - E{a.x} * n.z),
          stored(E{a.x} * n.y - E{a.y} * n.x)};
}

template <class E>
Point3 bendCentreOf(const Point3& centreOffset, double radius, const Point3& centroid) {
  return {stored(E{centreOffset.x} * radius + centroid.x),
          stored(E{centreOffset.y} * radius + centroid.y),
          stored(E{centreOffset.z} * radius + centroid.z)};
}

template <class E>
double quotient(double dividend, std::int32_t divisor) {
  return stored(E{dividend} / divisor);
}

// Changes the tool state as well as the plan, so it must run once per set-up: a second call would
// flip the normal back and find the sign of the bend angle gone.
void planBend(GenerationPlan& plan, host::ToolState& state, const Point3& baseSum) {
  plan.Centroid = evaluated(
      [&]<class E>(E) { return centroidOf<E>(baseSum, state.LastVertex + 1); });
  // The axis takes the sign of the angle and must be set before the next line drops it: -90
  // becomes a turn of 90 about (0, 0, -1).
  plan.BendAxis = bendAxisFor(state.BendAngle);
  state.BendAngle = std::fabs(state.BendAngle);
  state.NormalX = -state.NormalX;
  state.NormalY = -state.NormalY;
  state.NormalZ = -state.NormalZ;
  const Point3 normal{state.NormalX, state.NormalY, state.NormalZ};
  // Uses the normal already negated above; with the host's sign the bend centre would fall on the
  // opposite side. For axis (0, 0, 1) and negated normal (1, 0, 0) the offset is (0, 1, 0), so a
  // radius of 10 puts the centre 10 along y from the centroid.
  plan.CentreOffset = evaluated([&]<class E>(E) { return crossProduct<E>(plan.BendAxis, normal); });
  plan.BendCentre = evaluated(
      [&]<class E>(E) { return bendCentreOf<E>(plan.CentreOffset, state.RLValue, plan.Centroid); });
  plan.SectorStep =
      evaluated([&]<class E>(E) { return quotient<E>(state.BendAngle, state.SectorCount); });
}

template <class E>
Point3 movedAlongNormal(const GenerationPlan& plan, const SectorValues& sector,
                        const Point3& point) {
  // The distance is subtracted: with normal (0, 0, 1) and distance 48, a point at z = 0 moves to z
  // = -48.
  const E distance = sector.SectorDistance;
  return {stored(point.x - distance * plan.Normal.x), stored(point.y - distance * plan.Normal.y),
          stored(point.z - distance * plan.Normal.z)};
}

// The general rotation about an axis through the bend centre, kept in full although the axis
// is vertical: its grouping decides the last bits of every coordinate.
template <class E>
Point3 turnedAboutBendAxis(const GenerationPlan& plan, const SectorValues& sector,
                           const Point3& point) {
  const E ax = plan.BendAxis.x, ay = plan.BendAxis.y, az = plan.BendAxis.z;
  const E qx = plan.BendCentre.x, qy = plan.BendCentre.y, qz = plan.BendCentre.z;
  const E t = sector.t, c = sector.c, s = sector.s;
  // The point is taken relative to the bend centre, turned by the matrix, and the centre is added
  // back within the sums below. With axis (0, 0, 1), c = 0, s = 1 and t = 1, an offset of (1, 0,
  // 0) becomes (0, 1, 0).
  const E dx = point.x - qx, dy = point.y - qy, dz = point.z - qz;
  const E m11 = ax * ax * t + c, m12 = ax * ay * t - az * s, m13 = ax * az * t + ay * s;
  const E m21 = ax * ay * t + az * s, m22 = ay * ay * t + c, m23 = ay * az * t - ax * s;
  const E m31 = ax * az * t - ay * s, m32 = ay * az * t + ax * s, m33 = az * az * t + c;
  // The three rows add their terms in different orders, so bringing them to one pattern could
  // change the last bits.
  return {stored(((m11 * dx + qx) + m12 * dy) + m13 * dz),
          stored((m22 * dy + (m21 * dx + qy)) + m23 * dz),
          stored(m33 * dz + ((m31 * dx + qz) + m32 * dy))};
}

// The three terms of the turn of `angle`; t is formed before the cosine is rounded.
template <class E>
SectorValues turnTerms(double angle, const SineCosine& turn) {
  SectorValues values;
  values.SectorAngle = angle;
  values.t = stored(E{1} - E{turn.cosine});
  values.c = stored(E{turn.cosine});
  values.s = stored(E{turn.sine});
  return values;
}

SectorValues bendValuesFor(const GenerationPlan& plan, std::int32_t sector) {
  // The degrees are multiplied out first, then converted: sector 2 at 15 degrees per sector gives
  // 30, about 0.5236 radians. The angle is rounded to double before its sine and cosine are taken.
  const double angle = evaluated(
      [&]<class E>(E) { return stored((E{sector} * plan.SectorStep) * DegToRad); });
  const SineCosine turn = sineCosine(angle);
  return evaluated([&]<class E>(E) { return turnTerms<E>(angle, turn); });
}

}  // namespace

Point3 addedToSum(const Point3& sum, const Point3& point) {
  return evaluated([&]<class E>(E) -> Point3 {
    return {stored(E{sum.x} + point.x), stored(E{sum.y} + point.y), stored(E{sum.z} + point.z)};
  });
}

GenerationPlan planGeneration(BendMode mode, host::ToolState& state, const Point3& baseSum) {
  GenerationPlan plan;
  plan.BendMode = mode;
  switch (mode) {
    case BendMode::Radius:
      planBend(plan, state, baseSum);
      break;
    case BendMode::Length:
      // RLValue is the whole length here, shared among the sectors, but the length of each sector
      // in the Increment case: 64 with 4 sectors gives steps of 16 here and 64 there.
      plan.SectorStep =
          evaluated([&]<class E>(E) { return quotient<E>(state.RLValue, state.SectorCount); });
      break;
    case BendMode::Increment:
      plan.SectorStep = evaluated([&]<class E>(E) { return stored(E{state.RLValue}); });
      break;
  }
  // Copied after the switch so that it includes the negation made by planBend.
  plan.Normal = {state.NormalX, state.NormalY, state.NormalZ};
  return plan;
}

SectorValues sectorValuesFor(const GenerationPlan& plan, std::int32_t sector) {
  SectorValues values;
  switch (plan.BendMode) {
    case BendMode::Radius: return bendValuesFor(plan, sector);
    case BendMode::Length:
    case BendMode::Increment:
      // Multiplying by the sector number, instead of adding up steps, keeps rounding errors from
      // accumulating from one sector to the next.
      values.SectorDistance =
          evaluated([&]<class E>(E) { return stored(E{sector} * plan.SectorStep); });
      return values;
  }
  return values;
}

Point3 FarRingPoint(const GenerationPlan& plan, const SectorValues& sector,
                    const Point3& basePoint) {
  switch (plan.BendMode) {
    case BendMode::Radius:
      return evaluated(
          [&]<class E>(E) { return turnedAboutBendAxis<E>(plan, sector, basePoint); });
    case BendMode::Length:
    case BendMode::Increment:
      return evaluated([&]<class E>(E) { return movedAlongNormal<E>(plan, sector, basePoint); });
  }
  return basePoint;
}

}  // namespace pipes
