#pragma once

#include <cstddef>
#include <string>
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

// The most of a line's own text that a failure repeats, so that its reply stays short however
// long the text: a peer that reads no replies must not make each one as long as its request.
inline constexpr std::size_t MaxEchoedBytes = 32;
inline constexpr std::string_view CutMark = "...";

// `text` as a failure repeats it: whole when short enough, else its first MaxEchoedBytes at
// most, never splitting a character, and CutMark.
inline std::string echoed(std::string_view text) {
  if (text.size() <= MaxEchoedBytes) {
    return std::string(text);
  }
  const auto isContinuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
  std::size_t cut = MaxEchoedBytes;
  while (cut > 0 && isContinuation(text[cut])) {
    --cut;
  }
  return std::string(text.substr(0, cut)) + std::string(CutMark);
}

}  // namespace platform::wiretext
