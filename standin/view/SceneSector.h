#pragma once

#include "standin/Sector.h"
#include "standin/Vec3.h"

namespace standin {

// The view's own copy of one sector, drawn apart from the served level, with the sphere around
// it that decides how much of it is worth drawing.
struct SceneSector {
  Sector sector;
  Vec3 centre;
  double radius = 0;
};

SceneSector sceneSectorOf(const Sector& sector);

}  // namespace standin
