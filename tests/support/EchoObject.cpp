/*
 * Implements a callable object for tests: invoke compares the name with one operation after
 * another, acts on the first match and throws UnknownName when none fits. The stored value and the
 * list of children are the only state kept between calls. The call kind matters only for Value;
 * the other operations ignore it.
 */
#include "tests/support/EchoObject.h"

#include "platform/AutomationError.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace platformtest {

using platform::Argument;
using platform::AutomationError;
using platform::CallKind;
using platform::Variant;

namespace {

constexpr std::string_view FailureText = "Sector 40 does not exist.";
constexpr std::string_view ThrownText = "plain failure";

bool isNamed(std::string_view name, std::string_view wanted) {
  // Giving both ends makes std::equal compare lengths too, so "Ech" does not match "Echo". The
  // casts are needed because tolower is undefined for negative char values.
  return std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// Keeps the argument's type: Integer 21 becomes Integer 42. By-value arguments and other types
// pass unchanged and without an error.
void doubleInPlace(Argument& argument) {
  if (!argument.isByRef) {
    return;
  }
  if (argument.value.is<std::int32_t>()) {
    argument.value = static_cast<std::int32_t>(argument.value.as<std::int32_t>() * 2);
    return;
  }
  if (argument.value.is<double>()) {
    argument.value = argument.value.as<double>() * 2;
  }
}

}  // namespace

void EchoObject::store(const Variant& value) {
  // An object stored in itself would keep itself alive.
  if (value.is<platform::ObjectRef>()) {
    throw AutomationError(platform::status::TypeMismatch, {});
  }
  value_ = value;
}

Variant EchoObject::invoke(std::string_view name, CallKind kind, std::span<Argument> args) {
  if (isNamed(name, "Double")) {
    std::for_each(args.begin(), args.end(), doubleInPlace);
    return {};
  }
  if (isNamed(name, "Echo")) {
    return args.empty() ? Variant() : args.front().value;
  }
  if (isNamed(name, "Child")) {
    auto child = std::make_shared<EchoObject>();
    // The list holds weak pointers, so it does not keep a child alive and LiveChildren can tell
    // when the last holder has let go.
    children_.push_back(child);
    return platform::ObjectRef(child);
  }
  if (isNamed(name, "LiveChildren")) {
    return static_cast<std::int32_t>(std::count_if(
        children_.begin(), children_.end(), [](const auto& child) { return !child.expired(); }));
  }
  if (isNamed(name, "Value")) {
    // A put must bring an argument, since front() on an empty span is undefined; it returns the
    // value just stored.
    if (kind == CallKind::Put) {
      store(args.front().value);
    }
    return value_;
  }
  if (isNamed(name, "Fail")) {
    throw AutomationError(platform::status::Exception, std::string(FailureText));
  }
  if (isNamed(name, "Throw")) {
    throw std::runtime_error(std::string(ThrownText));
  }
  throw AutomationError(platform::status::UnknownName, {});
}

}  // namespace platformtest
