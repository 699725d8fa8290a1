#pragma once

#include "platform/Variant.h"

namespace standin {

class Level;

// One sector of the level: GetVertex, AddVertex, AddSurface, GetSurface, Update.
// Throws LevelError when the level has no such sector.
platform::ObjectRef makeSectorObject(Level& level, int sector);

}  // namespace standin
