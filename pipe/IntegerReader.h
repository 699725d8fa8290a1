#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pipes {

// Reads a 32-bit integer typed into an edit box: leading spaces, then either an optional
// sign and decimal digits of magnitude at most 2147483647, or "$" and hexadecimal digits
// of value at most FFFFFFFF, taken as two's complement ("$FFFFFFFF" is -1). Nothing may
// follow the digits. Returns nullopt for any other text.
std::optional<std::int32_t> readInteger(std::string_view text);

}  // namespace pipes
