#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Decimal numbers to the 80-bit extended format, rounded to nearest with ties to even, by the
// project's own integer arithmetic, so that a text gives the same bits on every system whatever
// its C library and the thread's x87 control word. One rule at both ends of the range: a value
// that rounds beyond the largest extended number is an infinity, one that rounds below the
// smallest normal one is a zero, so that whoever rounds it on to a double meets the overflow or
// the zero that a value just inside the range gives. The cost grows with the text's length,
// not with its square: digits past those that can change the rounding are not worked with.

// `digits` ('0' to '9', at least one) times ten to the power of `exponent`.
long double decimalToExtended(std::string_view digits, std::int64_t exponent);

// A whole text of the form [-]digits[.digits][(e|E)[+|-]digits], with a digit before or after
// the point; no blanks, no other forms (those have no value). The sign is kept at both ends.
std::optional<long double> extendedFromText(std::string_view text);

}  // namespace platform
