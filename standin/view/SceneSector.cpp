#include "standin/view/SceneSector.h"

#include "standin/view/Vec3Math.h"

namespace standin {

SceneSector sceneSectorOf(const Sector& sector) {
  SceneSector copy{sector, {}, {}, 0};
  const std::optional<Box> box = boxAround(sector.vertices);
  if (!box) return copy;
  copy.box = *box;
  copy.centre = (box->low + box->high) * 0.5;
  copy.radius = length(box->high - box->low) * 0.5;
  return copy;
}

}  // namespace standin
