#pragma once

#include <string_view>

// What the protocol's codec says of a line it cannot read, and the names it gives the doubles
// JSON has no literal for. Shared with the tests' reference codec, which must say the same.
namespace platform::wiretext {

inline constexpr std::string_view NotJson = "The line is not well-formed JSON";
inline constexpr std::string_view NotObject = "A message must be a JSON object";
inline constexpr std::string_view MissingMember = "A member is missing: ";
inline constexpr std::string_view BadMember = "A member has the wrong type or range: ";
inline constexpr std::string_view NotValue =
    "A value must be an object with exactly one member, its type";
inline constexpr std::string_view UnknownType = "A value has an unknown type: ";
inline constexpr std::string_view BadPayload = "A value does not fit its type: ";
inline constexpr std::string_view UnknownKind = "The kind is not get, method or put: ";
inline constexpr std::string_view PutArguments = "A put must carry exactly one argument";

inline constexpr std::string_view NotANumberName = "NaN";
inline constexpr std::string_view InfinityName = "Infinity";
inline constexpr std::string_view MinusInfinityName = "-Infinity";

inline constexpr std::string_view RefMember = "ref";

}  // namespace platform::wiretext
