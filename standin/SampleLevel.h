#pragma once

#include "standin/Level.h"

namespace standin {

// One box-shaped room, 8 by 8 by 4 units with its floor at z = 0: surfaces floor, ceiling, and
// the walls facing +y, -x, -y, +x, all with their normals pointing into the room. The selection
// is the vertical wall at x = 8 (surface 3), so a pipe grows from it towards +x.
Level makeSampleLevel();

}  // namespace standin
