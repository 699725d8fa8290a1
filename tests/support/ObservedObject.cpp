/*
 * Tells the observer of a call, forwards it, and wraps a returned object with the same observer,
 * so that calls on it are reported too.
 */
#include "tests/support/ObservedObject.h"

#include <memory>

namespace testsupport {

platform::Variant ObservedObject::invoke(std::string_view name, platform::CallKind kind,
                                         std::span<platform::Argument> args) {
  // An observer that throws stops the call before it reaches the host.
  beforeCall_(name);
  platform::Variant result = inner_->invoke(name, kind, args);
  if (!result.is<platform::ObjectRef>() || result.as<platform::ObjectRef>() == nullptr) {
    return result;
  }
  return platform::ObjectRef(
      std::make_shared<ObservedObject>(result.as<platform::ObjectRef>(), beforeCall_));
}

}  // namespace testsupport
