#pragma once

#include "platform/Variant.h"

#include <oaidl.h>

#include <functional>
#include <optional>

namespace standin {

// Makes the COM face of one of the server's objects, with one reference for the receiver.
using ComObjectMaker = std::function<IDispatch*(platform::ObjectRef)>;

// The automation value of a VARIANT held by value; nullopt for a type that no automation value
// has (a by-reference VARIANT among them).
std::optional<platform::Variant> valueOf(const VARIANT& variant);

// Stores `value` into `variant`, which must hold nothing. Throws std::bad_alloc.
void storeValue(const platform::Variant& value, VARIANT& variant, const ComObjectMaker& makeObject);

}  // namespace standin
