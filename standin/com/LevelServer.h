#pragma once

#include <oaidl.h>

namespace standin {

struct ServerContext;

// The level: GetSector, GetSurface, AddSector. Returns it with one reference for the caller.
IDispatch* makeLevelServer(const ServerContext& context);

}  // namespace standin
