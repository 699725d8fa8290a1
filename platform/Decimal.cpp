#include "platform/Decimal.h"

#include <algorithm>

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
