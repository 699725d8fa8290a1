#pragma once

#include "platform/Variant.h"

namespace standin {

class Level;

// One surface of a sector: GetNormal, NVertices, GetVertex, InsertVertex, Update.
// Throws LevelError when the level has no such surface.
platform::ObjectRef makeSurfaceObject(Level& level, int sector, int surface);

}  // namespace standin
