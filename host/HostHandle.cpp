#include "host/HostHandle.h"

#include "host/HostError.h"
#include "host/VariantConversion.h"
#include "platform/AutomationError.h"
#include "platform/SystemText.h"

#include <cassert>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace host {
namespace {

constexpr char EmptyHandleText[] = "Variant does not reference an automation object";
constexpr char UnknownNameText[] = "Method '%s' not supported by automation object";
constexpr char UnknownCodeText[] = "OLE error %.8x";

// Host and system texts may end in CR LF, tabs or other control characters as well as blanks.
bool isTrailingFiller(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 0x7F || c == '.';
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && isTrailingFiller(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string unknownNameText(std::string_view name) {
  std::string text = UnknownNameText;
  text.replace(text.find("%s"), 2, name);
  return text;
}

std::string failureText(const platform::AutomationError& error, std::string_view name) {
  if (error.code() == platform::status::UnknownName) return unknownNameText(name);
  if (std::string description = trimmed(error.description()); !description.empty()) {
    return description;
  }
  if (std::string known = trimmed(platform::systemText(error.code())); !known.empty()) {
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

// The host's value converted to the type of the argument's variable, in place.
void convertFor(const HostArgument& argument, platform::Variant& value) {
  if (std::holds_alternative<std::int32_t*>(argument.target())) value = toInteger(value);
  if (std::holds_alternative<double*>(argument.target())) value = toDouble(value);
}

void store(const HostArgument& argument, const platform::Variant& value) {
  if (auto* integer = std::get_if<std::int32_t*>(&argument.target())) {
    **integer = value.as<std::int32_t>();
  }
  if (auto* real = std::get_if<double*>(&argument.target())) **real = value.as<double>();
}

// Every value is converted before any is stored, so a value that fails to convert leaves all
// of the caller's variables as they were.
void storeBack(std::initializer_list<HostArgument> arguments,
               std::vector<platform::Argument>& wire) {
  std::size_t index = 0;
  for (const HostArgument& argument : arguments) convertFor(argument, wire[index++].value);
  index = 0;
  for (const HostArgument& argument : arguments) store(argument, wire[index++].value);
}

// Invokes without translating the failure, so that callers can tell an unknown name apart.
platform::Variant invokeOn(const platform::ObjectRef& object, std::string_view name, CallKind kind,
                           std::initializer_list<HostArgument> arguments) {
  if (!object) throw HostError(EmptyHandleText);
  std::vector<platform::Argument> wire = wireArguments(arguments);
  platform::Variant result = object->invoke(name, kind, wire);
  storeBack(arguments, wire);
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
