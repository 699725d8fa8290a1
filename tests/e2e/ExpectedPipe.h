#pragma once

#include "SavedLevel.h"

#include <vector>

// What a run must have built, checked against the level the editor saved.
namespace e2e {

constexpr double ExactTolerance = 1e-9;
// The bend's angle is built from a ten-digit pi.
constexpr double BendTolerance = 1e-6;

// A straight run from the `start` surface, new sectors numbered from 1 after the one room,
// whose far rings lie at `distances` against the start's normal, one sector each.
void expectStraightRun(const SavedLevel& level, Selection start,
                       const std::vector<double>& distances);

// A quarter bend of `radius` from `start` ends on `endFace`: turning counter-clockwise seen
// from +z, about a centre to the left of the way out, with the normal turned alike.
void expectQuarterBend(const std::vector<Point3>& start, const std::vector<Point3>& endFace,
                       double radius);

}  // namespace e2e
