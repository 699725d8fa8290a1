#pragma once

#include "JedAutomation.h"

namespace standin {

struct ServerContext;

// One surface of a sector: GetNormal, NVertices, GetVertex, InsertVertex, Update. Throws
// LevelError when the level has no such surface. Returns it with one reference for the caller.
IJedSurface* makeSurfaceServer(const ServerContext& context, int sector, int surface);

}  // namespace standin
