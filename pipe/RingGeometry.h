#pragma once

#include "host/Point3.h"
#include "pipe/BendMode.h"

#include <cstdint>

namespace host {
struct ToolState;
}

namespace pipes {

// Built from the ten-digit value, not from pi: it is a little larger than pi/180, and the far
// rings of a bend show it.
inline constexpr long double DegToRad = 3.141592654L / 180;

// The values of one run, fixed before the first sector. Centroid, BendAxis, CentreOffset and
// BendCentre are set in RADIUS only.
struct GenerationPlan {
  pipes::BendMode BendMode = pipes::BendMode::Increment;
  // Degrees per sector in RADIUS, length per sector otherwise.
  double SectorStep = 0.0;
  host::Point3 Centroid;
  host::Point3 BendAxis;
  host::Point3 CentreOffset;
  host::Point3 BendCentre;
  // The normal as the tool state holds it after the set-up: negated in RADIUS, the host's own
  // otherwise. The straight rings run along its negation.
  host::Point3 Normal;
};

// The values of sector number i, worked out once before its far ring: the angle and its three
// terms in RADIUS, the distance from the base ring otherwise. The defaults turn and move nothing.
struct SectorValues {
  double SectorAngle = 0.0;
  double t = 0.0;
  double c = 1.0;
  double s = 0.0;
  double SectorDistance = 0.0;
};

// The running sum of the base points that RADIUS forms while it reads them, each component
// rounded to double after each addition. Throws FloatingPointError.
host::Point3 addedToSum(const host::Point3& sum, const host::Point3& point);

// The set-up after the base points are read: from BasePoints[0..LastVertex], their sum (used
// in RADIUS only) and the accepted numbers. In RADIUS it leaves BendAngle absolute and Normal
// negated in `state`. Makes no host call. Throws FloatingPointError.
GenerationPlan planGeneration(BendMode mode, host::ToolState& state, const host::Point3& baseSum);

// Throws FloatingPointError.
SectorValues sectorValuesFor(const GenerationPlan& plan, std::int32_t sector);

// The far-ring point of a sector for one base point: the point moved along the negated host
// normal, or turned about the bend axis. Always from the base ring, so no error builds up
// along the pipe. Throws FloatingPointError.
host::Point3 FarRingPoint(const GenerationPlan& plan, const SectorValues& sector,
                          const host::Point3& basePoint);

}  // namespace pipes
