#pragma once

#include "JedAutomation.h"

namespace standin {

struct ServerContext;

// One sector of the level: GetVertex, AddVertex, AddSurface, GetSurface, Update. Throws
// LevelError when the level has no such sector. Returns it with one reference for the caller.
IJedSector* makeSectorServer(const ServerContext& context, int sector);

}  // namespace standin
