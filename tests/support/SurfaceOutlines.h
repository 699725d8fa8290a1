#pragma once

#include "standin/Sector.h"

#include <vector>

namespace pipetest {

// A sector holding `outline` as its surface 0, with its vertices numbered differently from the
// surface's positions: a stray vertex first, then the outline backwards, so that the vertex at
// position j is number count - j. A reader that mixes up positions and vertex numbers gets other
// coordinates.
standin::Sector outlineSector(const std::vector<standin::Vec3>& outline);

// A vertical regular polygon of `count` corners in the plane x = 0, about (0, 0, 1).
std::vector<standin::Vec3> verticalPolygon(int count);

// The square of the worked examples: (0, -1, 0), (0, 1, 0), (0, 1, 2), (0, -1, 2).
std::vector<standin::Vec3> exampleSquare();

}  // namespace pipetest
