#pragma once

#include "platform/ExtendedRounding.h"

#include <cstdint>
#include <string>

namespace platform {

// An exact decimal number, magnitude / 10^scale, with the automation DECIMAL's range: a 96-bit
// magnitude and a scale of 0 to 28.
struct Decimal {
  static constexpr std::uint8_t LargestScale = 28;

  std::uint32_t high = 0;
  std::uint64_t low = 0;
  std::uint8_t scale = 0;
  bool isNegative = false;

  WideInteger magnitude() const { return (WideInteger{high} << 64) | low; }
  bool operator==(const Decimal&) const = default;
};

WideInteger powerOfTen(std::uint8_t exponent);

// The magnitude of the nearest integer, ties to even.
WideInteger roundedMagnitude(const Decimal& value);

// The nearest double, ties to even, rounded once from the exact value.
double nearestDouble(const Decimal& value);

// The magnitude's digits, at least one.
std::string magnitudeDigits(const Decimal& value);

}  // namespace platform
