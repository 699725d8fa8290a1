/*
 * Pairs the value sent to the host with an optional pointer to the caller's variable. HostHandle
 * sends the value, then uses the pointer's type to convert what came back before storing it.
 */
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <variant>

namespace host {

// One argument of a host call: a value, or a program variable the host may store into.
class HostArgument {
 public:
  using Target = std::variant<std::monostate, std::int32_t*, double*>;

  static HostArgument value(platform::Variant value) { return HostArgument(std::move(value), {}); }
  // The variable is read now, so later changes to it are not sent. The pointer is not owned: the
  // variable must outlive the call.
  static HostArgument reference(std::int32_t& target) { return HostArgument(target, &target); }
  static HostArgument reference(double& target) { return HostArgument(target, &target); }

  const platform::Variant& initialValue() const { return initial_; }
  // A plain value holds std::monostate, so nothing is stored back for it.
  bool isByRef() const { return !std::holds_alternative<std::monostate>(target_); }
  const Target& target() const { return target_; }

 private:
  HostArgument(platform::Variant initial, Target target)
      : initial_(std::move(initial)), target_(target) {}

  platform::Variant initial_;
  Target target_;
};

inline HostArgument byValue(std::int32_t value) { return HostArgument::value(value); }
inline HostArgument byRef(std::int32_t& target) { return HostArgument::reference(target); }
inline HostArgument byRef(double& target) { return HostArgument::reference(target); }

}  // namespace host
