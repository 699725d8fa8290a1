#pragma once

#include <oaidl.h>

namespace standin {

struct ServerContext;

// JED.App itself, the object the class factory makes: Version, MapMode, GetCurSF, Level,
// SendKey, SetCurSF, UpdateMap. Returns it with one reference for the caller.
IDispatch* makeApplicationServer(const ServerContext& context);

}  // namespace standin
