#include "platform/ExtendedRounding.h"

#include <bit>
#include <cstdint>

namespace platform {
namespace {

constexpr int SignificandBits = 64;
constexpr int ExponentBias = 16383;
constexpr int LargestBiasedExponent = 0x7ffe;
constexpr std::uint16_t SignBit = 0x8000;

// The x86 extended format as it lies in memory: the significand with its explicit top bit,
// then the sign and the biased exponent.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::uint16_t padding[3];
};
static_assert(sizeof(ExtendedBits) == sizeof(long double));

}  // namespace

std::optional<long double> roundedToExtended(WideInteger mantissa, int exponent, bool isNegative) {
  std::uint64_t significand = static_cast<std::uint64_t>(mantissa >> SignificandBits);
  const std::uint64_t rest = static_cast<std::uint64_t>(mantissa);
  constexpr std::uint64_t Half = std::uint64_t{1} << (SignificandBits - 1);
  if (rest > Half || (rest == Half && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = Half;
      ++exponent;
    }
  }
  const int biased = exponent + ExponentBias;
  if (biased < 1 || biased > LargestBiasedExponent) return std::nullopt;
  const std::uint16_t sign = isNegative ? SignBit : 0;
  return std::bit_cast<long double>(
      ExtendedBits{significand, static_cast<std::uint16_t>(sign | biased), {}});
}

}  // namespace platform
