#pragma once

#include "platform/Variant.h"

#include <span>
#include <string_view>

namespace platform {

enum class CallKind { Get, Method, Put };

std::string_view callKindName(CallKind kind);

struct Argument {
  Variant value;
  bool isByRef = false;
};

// A late-bound automation object: an operation is resolved by name at every call.
class Dispatch {
 public:
  virtual ~Dispatch() = default;

  // Runs the named operation. The final value of each by-reference argument is stored back into
  // its `value`. Failures are thrown as AutomationError; a name the object lacks has the code
  // status::UnknownName, so the caller can tell it from a failure after the name was resolved.
  virtual Variant invoke(std::string_view name, CallKind kind, std::span<Argument> args) = 0;

  // Whether `name` resolves to an operation of any kind, found without running one. An object
  // that can tell only by calling (a remote one) answers true and lets the call decide.
  virtual bool hasName(std::string_view name) const;
};

}  // namespace platform
