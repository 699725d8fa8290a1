#pragma once

#include "standin/Level.h"
#include "standin/view/Vec3Math.h"
#include "standin/view/ViewCamera.h"

#include <span>

#include <optional>
#include <vector>

namespace standin {

// The surface under `pixel`: the nearest one seen from its inside, the side the view draws
// solid; failing that, the nearest one seen from behind. Nothing when the pixel's ray meets
// no surface of three or more vertices. `sectorBoxes`, the boxes around the first sectors,
// lets it pass over the sectors whose box the ray misses.
std::optional<Selection> pickSurface(const std::vector<Sector>& sectors, const ViewCamera& camera,
                                     ScreenPoint pixel, std::span<const Box> sectorBoxes = {});

}  // namespace standin
