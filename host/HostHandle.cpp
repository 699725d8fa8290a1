#include "host/HostHandle.h"

#include "host/HostError.h"
#include "host/VariantConversion.h"
#include "platform/AutomationError.h"
#include "platform/SystemText.h"

#include <cassert>
#include <cstdio>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr char EmptyHandleText[] = "Variant does not reference an automation object";
constexpr char UnknownNameText[] = "Method '%s' not supported by automation object";
constexpr char UnknownCodeText[] = "OLE error %.8x";

std::string trimmedDescription(std::string description) {
  while (!description.empty() && (description.back() == ' ' || description.back() == '.')) {
    description.pop_back();
  }
  return description;
}

std::string unknownNameText(std::string_view name) {
  std::string text = UnknownNameText;
  text.replace(text.find("%s"), 2, name);
  return text;
}

std::string failureText(const platform::AutomationError& error, std::string_view name) {
  if (error.code() == platform::status::UnknownName) return unknownNameText(name);
  std::string description = trimmedDescription(error.description());
  if (!description.empty()) return description;
  if (std::string known = platform::systemText(error.code()); !known.empty()) {
    return known;
  }
  char text[32];
  std::snprintf(text, sizeof text, UnknownCodeText, error.code());
  return text;
}

std::vector<platform::Argument> wireArguments(std::initializer_list<HostArgument> arguments) {
  std::vector<platform::Argument> wire;
  wire.reserve(arguments.size());
  for (const HostArgument& argument : arguments) {
    wire.push_back({argument.initialValue(), argument.isByRef()});
  }
  return wire;
}

void storeBack(const HostArgument& argument, const platform::Variant& value) {
  if (auto* integer = std::get_if<std::int32_t*>(&argument.target())) **integer = toInteger(value);
  if (auto* real = std::get_if<double*>(&argument.target())) **real = toDouble(value);
}

// Invokes without translating the failure, so that callers can tell an unknown name apart.
platform::Variant invokeOn(const platform::ObjectRef& object, std::string_view name, CallKind kind,
                           std::initializer_list<HostArgument> arguments) {
  if (!object) throw HostError(EmptyHandleText);
  std::vector<platform::Argument> wire = wireArguments(arguments);
  platform::Variant result = object->invoke(name, kind, wire);
  std::size_t index = 0;
  for (const HostArgument& argument : arguments) storeBack(argument, wire[index++].value);
  return result;
}

}  // namespace

void HostHandle::assign(const platform::Variant& value) {
  object_ = value.is<platform::ObjectRef>() ? value.as<platform::ObjectRef>() : nullptr;
}

platform::Variant HostHandle::call(std::string_view name, CallKind kind,
                                   std::initializer_list<HostArgument> arguments) const {
  try {
    return invokeOn(object_, name, kind, arguments);
  } catch (const platform::AutomationError& error) {
    throw HostError(failureText(error, name));
  }
}

void HostHandle::receive(const HostHandle& source, std::string_view name, CallKind kind,
                         std::initializer_list<HostArgument> arguments) {
  assert(&source != this && "a handle cannot receive the result of its own call");
  if (!source.hasObject()) throw HostError(EmptyHandleText);
  // The old object stays alive until the name is known to resolve, so an unknown name can
  // leave this handle as it was.
  platform::ObjectRef previous = std::move(object_);
  object_.reset();
  try {
    assign(invokeOn(source.object_, name, kind, arguments));
  } catch (const platform::AutomationError& error) {
    if (error.code() == platform::status::UnknownName) object_ = std::move(previous);
    throw HostError(failureText(error, name));
  }
}

}  // namespace host
