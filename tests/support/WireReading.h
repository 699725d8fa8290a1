/*
 * Turns a decoded request, reply or refusal into one string for comparison. spelledReading runs
 * the decoder, and the type it returns picks the spelledMessage overload, which spells each value
 * through spelledValue. A protocol error becomes text as well, so two codecs must agree on
 * refusals as much as on messages.
 */
#pragma once

#include "platform/socket/WireCodec.h"

#include <bit>
#include <cstdio>
#include <string>
#include <string_view>

// A line as a codec reads it, spelled out as text, so that two codecs' readings of the same
// line compare with one EXPECT_EQ: the message with doubles bit for bit, or the refusal with
// its text and id.
namespace platformtest {

// The type number comes first, so equal numbers of different types differ: an Integer 1 and an
// Int64 1 do not spell the same.
inline std::string spelledValue(const platform::Variant& value) {
  std::string text = std::to_string(static_cast<int>(value.type())) + ":";
  switch (value.type()) {
    case platform::VariantType::Empty:
    case platform::VariantType::Null: return text;
    case platform::VariantType::Integer: return text + std::to_string(value.as<std::int32_t>());
    case platform::VariantType::Double:
      // The bit pattern keeps apart what printing or == could blur: 0.0 spells 0, while -0.0
      // spells 9223372036854775808, and a NaN equals itself when its bits match.
      return text + std::to_string(std::bit_cast<std::uint64_t>(value.as<double>()));
    case platform::VariantType::Currency:
      return text + std::to_string(value.as<platform::Currency>().tenThousandths);
    case platform::VariantType::String: return text + "\"" + value.as<std::string>() + "\"";
    case platform::VariantType::Boolean: return text + (value.as<bool>() ? "true" : "false");
    case platform::VariantType::Object: {
      char address[32];
      // Objects are spelled by address, so two readings agree only when both resolve to the very
      // same object.
      std::snprintf(address, sizeof address, "%p", static_cast<void*>(value.as<platform::ObjectRef>().get()));
      return text + address;
    }
    case platform::VariantType::Int64: return text + std::to_string(value.as<std::int64_t>());
    case platform::VariantType::UInt64: return text + std::to_string(value.as<std::uint64_t>());
    case platform::VariantType::Decimal: {
      const platform::Decimal& number = value.as<platform::Decimal>();
      // The digits stay unscaled, so magnitude 125 with scale 1 gives 125e-1, and 1250 with scale
      // 2 differs from it although the value is equal.
      return text + (number.isNegative ? "-" : "") + platform::magnitudeDigits(number) + "e-" +
             std::to_string(number.scale);
    }
  }
  return text;
}

inline std::string spelledMessage(const platform::Request& request) {
  if (const auto* release = std::get_if<platform::ReleaseRequest>(&request)) {
    return "release " + std::to_string(release->handle);
  }
  // A request that is not a release must be a call; std::get would throw otherwise.
  const auto& call = std::get<platform::CallRequest>(request);
  std::string text = "call " + std::to_string(call.id) + " " + std::to_string(call.object) + " \"" +
                     call.name + "\" " + std::string(platform::callKindName(call.kind));
  for (const platform::Argument& argument : call.args) {
    // The trailing & marks a by-reference argument, so a codec that loses the flag shows up.
    text += " " + spelledValue(argument.value) + (argument.isByRef ? "&" : "");
  }
  return text;
}

inline std::string spelledMessage(const platform::Reply& reply) {
  if (const auto* failure = std::get_if<platform::FailureReply>(&reply)) {
    return "failure " + std::to_string(failure->id) + " " + std::to_string(failure->code) + " \"" +
           failure->description + "\"";
  }
  const auto& success = std::get<platform::SuccessReply>(reply);
  std::string text = "success " + std::to_string(success.id) + " " + spelledValue(success.result);
  for (const auto& ref : success.refs) {
    // A dash holds the place of a ref without a value, so the later ones keep their positions.
    text += " " + (ref ? spelledValue(*ref) : std::string("-"));
  }
  return text;
}

// `read(line)` decodes the line; its refusal is spelled as "refused <id or -> <text>".
template <class Read>
std::string spelledReading(const Read& read) {
  try {
    return spelledMessage(read());
  } catch (const platform::ProtocolError& error) {
    return "refused " + (error.id() ? std::to_string(*error.id()) : std::string("-")) + " " +
           error.what();
  }
}

}  // namespace platformtest
