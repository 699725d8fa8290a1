#pragma once

#include "standin/Sector.h"
#include "standin/Vec3.h"
#include "standin/view/Vec3Math.h"

namespace standin {

// The view's own copy of one sector, drawn apart from the served level, with the sphere around
// it that decides how much of it is worth drawing.
struct SceneSector {
  Sector sector;
  // Around its vertices; all zero for a sector without any.
  Box box;
  Vec3 centre;
  double radius = 0;
};

SceneSector sceneSectorOf(const Sector& sector);

}  // namespace standin
