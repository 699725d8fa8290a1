#pragma once

#include "standin/Level.h"
#include "standin/view/ViewCamera.h"

#include <optional>
#include <vector>

namespace standin {

// The surface under `pixel`: the nearest one seen from its inside, the side the view draws
// solid; failing that, the nearest one seen from behind. Nothing when the pixel's ray meets
// no surface of three or more vertices.
std::optional<Selection> pickSurface(const std::vector<Sector>& sectors, const ViewCamera& camera,
                                     ScreenPoint pixel);

}  // namespace standin
