#pragma once

#include <optional>

namespace platform {

__extension__ typedef unsigned __int128 WideInteger;

// mantissa x 2^(exponent - 127), the mantissa's top bit set, rounded to the nearest value of the
// 80-bit extended format (ties to even). The value is put together from its bits, not by x87
// arithmetic, whose precision a thread may have lowered (Windows starts its threads at 53 bits).
// No value outside the range of normal extended numbers.
std::optional<long double> roundedToExtended(WideInteger mantissa, int exponent, bool isNegative);

}  // namespace platform
