/*
 * Looks up each call's name among the registered lambdas and runs the match on the caller's own
 * argument span, so a lambda can write by-reference results back.
 */
#pragma once

#include "platform/AutomationError.h"
#include "platform/Dispatch.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace testsupport {

// An in-process host object whose operations are lambdas; names it lacks are unknown.
class ScriptedObject : public platform::Dispatch {
 public:
  using Operation = std::function<platform::Variant(std::span<platform::Argument>)>;

  // Registering a name again replaces its operation; returning the object lets registrations be
  // chained.
  ScriptedObject& on(std::string name, Operation operation) {
    operations_[std::move(name)] = std::move(operation);
    return *this;
  }

  // The call kind is ignored, and names must match exactly, case included.
  platform::Variant invoke(std::string_view name, platform::CallKind,
                           std::span<platform::Argument> args) override {
    auto found = operations_.find(std::string(name));
    if (found == operations_.end()) throw platform::AutomationError(platform::status::UnknownName, "");
    return found->second(args);
  }

 private:
  std::map<std::string, Operation> operations_;
};

}  // namespace testsupport
