#pragma once

#include "platform/Variant.h"

namespace standin {

class Level;

// The level: GetSector, GetSurface, AddSector.
platform::ObjectRef makeLevelObject(Level& level);

}  // namespace standin
