#include "pipe/RingGeometry.h"

#include "host/ToolState.h"
#include "pipe/ExtendedArithmetic.h"

#include <cmath>

namespace pipes {
namespace {

using host::Point3;

Point3 centroidOf(const Point3& sum, std::int32_t count) {
  const Extended n = count;
  return {stored(sum.x / n), stored(sum.y / n), stored(sum.z / n)};
}

// Zero of either sign bends like a positive angle.
Point3 bendAxisFor(double bendAngle) { return {0.0, 0.0, bendAngle >= 0 ? 1.0 : -1.0}; }

Point3 crossProduct(const Point3& a, const Point3& n) {
  return {stored(Extended{a.y} * n.z - Extended{a.z} * n.y),
          stored(Extended{a.z} * n.x - Extended{a.x} * n.z),
          stored(Extended{a.x} * n.y - Extended{a.y} * n.x)};
}

Point3 bendCentreOf(const Point3& centreOffset, double radius, const Point3& centroid) {
  return {stored(Extended{centreOffset.x} * radius + centroid.x),
          stored(Extended{centreOffset.y} * radius + centroid.y),
          stored(Extended{centreOffset.z} * radius + centroid.z)};
}

void planBend(GenerationPlan& plan, host::ToolState& state, const Point3& baseSum) {
  plan.Centroid = centroidOf(baseSum, state.LastVertex + 1);
  plan.BendAxis = bendAxisFor(state.BendAngle);
  state.BendAngle = std::fabs(state.BendAngle);
  state.NormalX = -state.NormalX;
  state.NormalY = -state.NormalY;
  state.NormalZ = -state.NormalZ;
  plan.CentreOffset = crossProduct(plan.BendAxis, {state.NormalX, state.NormalY, state.NormalZ});
  plan.BendCentre = bendCentreOf(plan.CentreOffset, state.RLValue, plan.Centroid);
  plan.SectorStep = stored(Extended{state.BendAngle} / state.SectorCount);
}

Point3 movedAlongNormal(const GenerationPlan& plan, const SectorValues& sector,
                        const Point3& point) {
  const Extended distance = sector.SectorDistance;
  return {stored(point.x - distance * plan.Normal.x), stored(point.y - distance * plan.Normal.y),
          stored(point.z - distance * plan.Normal.z)};
}

// The general rotation about an axis through the bend centre, kept in full although the axis
// is vertical: its grouping decides the last bits of every coordinate.
Point3 turnedAboutBendAxis(const GenerationPlan& plan, const SectorValues& sector,
                           const Point3& point) {
  const Extended ax = plan.BendAxis.x, ay = plan.BendAxis.y, az = plan.BendAxis.z;
  const Extended qx = plan.BendCentre.x, qy = plan.BendCentre.y, qz = plan.BendCentre.z;
  const Extended t = sector.t, c = sector.c, s = sector.s;
  const Extended dx = point.x - qx, dy = point.y - qy, dz = point.z - qz;
  const Extended m11 = ax * ax * t + c, m12 = ax * ay * t - az * s, m13 = ax * az * t + ay * s;
  const Extended m21 = ax * ay * t + az * s, m22 = ay * ay * t + c, m23 = ay * az * t - ax * s;
  const Extended m31 = ax * az * t - ay * s, m32 = ay * az * t + ax * s, m33 = az * az * t + c;
  return {stored(((m11 * dx + qx) + m12 * dy) + m13 * dz),
          stored((m22 * dy + (m21 * dx + qy)) + m23 * dz),
          stored(m33 * dz + ((m31 * dx + qz) + m32 * dy))};
}

}  // namespace

Point3 addedToSum(const Point3& sum, const Point3& point) {
  return {stored(Extended{sum.x} + point.x), stored(Extended{sum.y} + point.y),
          stored(Extended{sum.z} + point.z)};
}

GenerationPlan planGeneration(BendMode mode, host::ToolState& state, const Point3& baseSum) {
  GenerationPlan plan;
  plan.BendMode = mode;
  switch (mode) {
    case BendMode::Radius:
      planBend(plan, state, baseSum);
      break;
    case BendMode::Length:
      plan.SectorStep = stored(Extended{state.RLValue} / state.SectorCount);
      break;
    case BendMode::Increment:
      plan.SectorStep = stored(state.RLValue);
      break;
  }
  plan.Normal = {state.NormalX, state.NormalY, state.NormalZ};
  return plan;
}

SectorValues sectorValuesFor(const GenerationPlan& plan, std::int32_t sector) {
  SectorValues values;
  switch (plan.BendMode) {
    case BendMode::Radius: {
      values.SectorAngle = stored((static_cast<Extended>(sector) * plan.SectorStep) * DegToRad);
      const SineCosine turn = sineCosine(values.SectorAngle);
      values.t = stored(1 - turn.cosine);
      values.c = stored(turn.cosine);
      values.s = stored(turn.sine);
      return values;
    }
    case BendMode::Length:
    case BendMode::Increment:
      values.SectorDistance = stored(static_cast<Extended>(sector) * plan.SectorStep);
      return values;
  }
  return values;
}

Point3 FarRingPoint(const GenerationPlan& plan, const SectorValues& sector,
                    const Point3& basePoint) {
  switch (plan.BendMode) {
    case BendMode::Radius: return turnedAboutBendAxis(plan, sector, basePoint);
    case BendMode::Length:
    case BendMode::Increment: return movedAlongNormal(plan, sector, basePoint);
  }
  return basePoint;
}

}  // namespace pipes
