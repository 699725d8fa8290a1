#include "platform/Decimal.h"

#include <algorithm>
#include <cmath>

namespace platform {

WideInteger powerOfTen(std::uint8_t exponent) {
  WideInteger power = 1;
  for (std::uint8_t step = 0; step < exponent; ++step) power *= 10;
  return power;
}

// The doubled remainder stays below 2^95, so nothing here overflows.
WideInteger roundedMagnitude(const Decimal& value) {
  const WideInteger divisor = powerOfTen(value.scale);
  const WideInteger quotient = value.magnitude() / divisor;
  const WideInteger twiceRemainder = 2 * (value.magnitude() % divisor);
  const bool isOdd = (quotient & 1) != 0;
  if (twiceRemainder > divisor || (twiceRemainder == divisor && isOdd)) return quotient + 1;
  return quotient;
}

// The quotient is worked out to at least 64 bits, and any remainder kept in its last bit, far
// below the double's rounding bit, so that the one conversion to double rounds it exactly.
double nearestDouble(const Decimal& value) {
  constexpr int StepBits = 32;
  constexpr WideInteger EnoughBits = WideInteger{1} << 64;
  if (value.magnitude() == 0) return value.isNegative ? -0.0 : 0.0;
  const WideInteger divisor = powerOfTen(value.scale);
  WideInteger quotient = value.magnitude() / divisor;
  WideInteger remainder = value.magnitude() % divisor;
  int exponent = 0;
  for (; quotient < EnoughBits; exponent -= StepBits) {
    remainder <<= StepBits;
    quotient = (quotient << StepBits) | (remainder / divisor);
    remainder %= divisor;
  }
  if (remainder != 0) quotient |= 1;
  const double magnitude = std::ldexp(static_cast<double>(quotient), exponent);
  return value.isNegative ? -magnitude : magnitude;
}

std::string magnitudeDigits(const Decimal& value) {
  std::string digits;
  WideInteger rest = value.magnitude();
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace platform
