#pragma once

#include "platform/Variant.h"

#include <oaidl.h>

namespace standin {

class ServerLifetime;

// The COM face of one automation object: GetIDsOfNames hands out a member id for each name the
// object has, and Invoke turns the VARIANTs into automation values, calls the object by name
// and turns its failures into the status codes of IDispatch. The object counts as one hold on
// `lifetime` while it lives. Returns it with one reference for the caller.
IDispatch* makeDispatchAdapter(platform::ObjectRef object, ServerLifetime& lifetime);

}  // namespace standin
