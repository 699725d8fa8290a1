#pragma once

#include "standin/Vec3.h"

#include <span>

namespace standin {

// The unit Newell normal of a closed outline: the side from which the outline runs
// counter-clockwise. (0, 0, 0) for fewer than three points or an outline without area.
Vec3 newellNormal(std::span<const Vec3> outline);

}  // namespace standin
