#pragma once

#include "platform/Dispatch.h"

#include <functional>
#include <string_view>

namespace testsupport {

// Passes every call on to a host object, telling `beforeCall` of each first, and hands out the
// host's objects observed alike, so that the observer sees every call a run makes.
class ObservedObject : public platform::Dispatch {
 public:
  using Observer = std::function<void(std::string_view name)>;

  ObservedObject(platform::ObjectRef inner, Observer beforeCall)
      : inner_(std::move(inner)), beforeCall_(std::move(beforeCall)) {}

  platform::Variant invoke(std::string_view name, platform::CallKind kind,
                           std::span<platform::Argument> args) override;

 private:
  platform::ObjectRef inner_;
  Observer beforeCall_;
};

}  // namespace testsupport
