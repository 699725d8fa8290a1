#pragma once

#include "host/HostArgument.h"
#include "platform/Dispatch.h"
#include "platform/Variant.h"

#include <initializer_list>
#include <string_view>

namespace host {

using platform::CallKind;

// A late-bound reference to one host object, or empty. Calls resolve the operation's name at
// every call and throw HostError with the text the user is shown.
class HostHandle {
 public:
  HostHandle() = default;
  explicit HostHandle(platform::ObjectRef object) : object_(std::move(object)) {}
  HostHandle(const HostHandle&) = delete;
  HostHandle& operator=(const HostHandle&) = delete;
  HostHandle(HostHandle&&) = default;
  HostHandle& operator=(HostHandle&&) = default;
  ~HostHandle() = default;

  bool hasObject() const { return object_ != nullptr; }
  const platform::ObjectRef& object() const { return object_; }

  // Releases the object held before; a result that is no object leaves the handle empty.
  void assign(const platform::Variant& value);
  void release() { object_.reset(); }

  platform::Variant call(std::string_view name, CallKind kind,
                         std::initializer_list<HostArgument> arguments = {}) const;

  // This handle receives the result of `source`'s call. It is emptied once the host has
  // resolved the name, so it stays empty when the call then fails; an unknown name keeps it.
  void receive(const HostHandle& source, std::string_view name, CallKind kind,
               std::initializer_list<HostArgument> arguments = {});

 private:
  platform::ObjectRef object_;
};

}  // namespace host
