#pragma once

#include "JedAutomation.h"

namespace standin {

struct ServerContext;

// The level: GetSector, GetSurface, AddSector. Returns it with one reference for the caller.
IJedLevel* makeLevelServer(const ServerContext& context);

}  // namespace standin
