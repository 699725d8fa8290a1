#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Decimal numbers to the 80-bit extended format, rounded to nearest with ties to even, by exact
// integer arithmetic: the C libraries' own conversions differ from one platform to the next
// (one goes through double). A value beyond the largest extended number, or a non-zero one below
// the smallest normal one, has no result.

// `digits` ('0' to '9', at least one) times ten to the power of `exponent`.
std::optional<long double> decimalToExtended(std::string_view digits, std::int64_t exponent);

// A whole text of the form [-]digits[.digits][(e|E)[+|-]digits], with a digit before or after
// the point; no blanks, no other forms.
std::optional<long double> extendedFromText(std::string_view text);

}  // namespace platform
