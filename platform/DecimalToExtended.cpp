#include "platform/DecimalToExtended.h"

#include "platform/ExtendedRounding.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform {
namespace {

using Wide = WideInteger;

// A non-negative integer in base 2^32, least significant limb first, without leading zero limbs.
using BigNumber = std::vector<std::uint32_t>;

constexpr int LimbBits = 32;
constexpr int WideBits = 128;
constexpr int SignificandBits = 64;

// Decimal orders beyond these are out of the extended range whatever the digits; those inside
// are decided exactly.
constexpr std::int64_t LargestDecimalOrder = 4933;
constexpr std::int64_t SmallestDecimalOrder = -4952;
// A point where the rounding changes (a tie between two extended values, or an end of the
// normal range) has at most 11,516 significant digits: an odd 65-bit number times 2^-16447 at
// the bottom of the range, that is times 5^16447 over a power of ten. Digits past these only
// tell on which side of such a point the value lies, and a non-zero digit in their place tells
// the same; so every text costs at most this many digits of arithmetic.
constexpr std::size_t MaxSignificantDigits = 11'520;
constexpr char StickyDigit = '1';
// Digits taken into the number per step, so that a step's factor fits a limb.
constexpr std::size_t DigitsPerStep = 9;
// Exponent digits past this size cannot matter to a text of any length the program is handed.
constexpr std::int64_t ExponentCeiling = 1'000'000'000'000;

void multiplyAdd(BigNumber& number, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> LimbBits;
  }
  if (carry != 0) number.push_back(static_cast<std::uint32_t>(carry));
}

BigNumber fromDigits(std::string_view digits) {
  BigNumber number;
  while (!digits.empty()) {
    const std::string_view step = digits.substr(0, DigitsPerStep);
    digits.remove_prefix(step.size());
    std::uint32_t factor = 1;
    std::uint32_t value = 0;
    for (char digit : step) {
      factor *= 10;
      value = value * 10 + static_cast<std::uint32_t>(digit - '0');
    }
    multiplyAdd(number, factor, value);
  }
  return number;
}

void multiplyByPowerOfTen(BigNumber& number, std::int64_t power) {
  constexpr std::uint32_t LargestStep = 1'000'000'000;
  constexpr std::int64_t LargestStepPower = 9;
  for (; power >= LargestStepPower; power -= LargestStepPower) multiplyAdd(number, LargestStep, 0);
  std::uint32_t rest = 1;
  for (; power > 0; --power) rest *= 10;
  multiplyAdd(number, rest, 0);
}

int bitLength(const BigNumber& number) {
  if (number.empty()) return 0;
  return static_cast<int>(number.size() - 1) * LimbBits + std::bit_width(number.back());
}

BigNumber shiftedLeft(const BigNumber& number, int bits) {
  BigNumber shifted(static_cast<std::size_t>(bits / LimbBits), 0);
  const int within = bits % LimbBits;
  std::uint32_t carry = 0;
  for (std::uint32_t limb : number) {
    shifted.push_back(within == 0 ? limb : (limb << within) | carry);
    carry = within == 0 ? 0 : limb >> (LimbBits - within);
  }
  if (carry != 0) shifted.push_back(carry);
  return shifted;
}

bool isLess(const BigNumber& a, const BigNumber& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

// a -= b, for a >= b.
void subtract(BigNumber& a, const BigNumber& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::int64_t difference =
        std::int64_t{a[i]} - (i < b.size() ? std::int64_t{b[i]} : 0) - borrow;
    borrow = difference < 0 ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(difference + (borrow << LimbBits));
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
}

struct Quotient {
  Wide value = 0;
  bool hasRemainder = false;
};

// numerator / denominator, for a quotient below 2^(bits + 1).
Quotient divided(BigNumber numerator, const BigNumber& denominator, int bits) {
  Quotient quotient;
  for (int bit = bits; bit >= 0; --bit) {
    const BigNumber step = shiftedLeft(denominator, bit);
    if (!isLess(numerator, step)) {
      subtract(numerator, step);
      quotient.value |= Wide{1} << bit;
    }
  }
  quotient.hasRemainder = !numerator.empty();
  return quotient;
}

std::string_view takeDigits(std::string_view& rest) {
  const std::size_t count = std::min(rest.find_first_not_of("0123456789"), rest.size());
  const std::string_view digits = rest.substr(0, count);
  rest.remove_prefix(count);
  return digits;
}

bool skipChar(std::string_view& rest, char c) {
  if (rest.empty() || rest.front() != c) return false;
  rest.remove_prefix(1);
  return true;
}

std::optional<std::int64_t> takeExponent(std::string_view& rest) {
  if (!skipChar(rest, 'e') && !skipChar(rest, 'E')) return 0;
  const bool isNegative = skipChar(rest, '-');
  if (!isNegative) skipChar(rest, '+');
  const std::string_view digits = takeDigits(rest);
  if (digits.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char digit : digits) magnitude = std::min(magnitude * 10 + (digit - '0'), ExponentCeiling);
  return isNegative ? -magnitude : magnitude;
}

}  // namespace

long double decimalToExtended(std::string_view digits, std::int64_t exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0.0L;
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);
  const std::int64_t order = exponent + static_cast<std::int64_t>(digits.size()) - 1;
  if (order > LargestDecimalOrder) return std::numeric_limits<long double>::infinity();
  if (order < SmallestDecimalOrder) return 0.0L;
  // The digits left out end in a non-zero one, since trailing zeros are gone.
  std::string bounded;
  if (digits.size() > MaxSignificantDigits) {
    bounded.assign(digits.substr(0, MaxSignificantDigits)).push_back(StickyDigit);
    exponent += static_cast<std::int64_t>(digits.size() - bounded.size());
    digits = bounded;
  }

  BigNumber numerator = fromDigits(digits);
  BigNumber denominator{1};
  multiplyByPowerOfTen(exponent >= 0 ? numerator : denominator, exponent >= 0 ? exponent : -exponent);
  // Scaled so that the quotient has 65 or 66 bits: the significand and one bit to round by.
  const int scale = SignificandBits + 1 - (bitLength(numerator) - bitLength(denominator));
  if (scale > 0) numerator = shiftedLeft(numerator, scale);
  if (scale < 0) denominator = shiftedLeft(denominator, -scale);
  Quotient quotient = divided(std::move(numerator), denominator, SignificandBits + 1);
  int binaryExponent = -scale;
  if (quotient.value >> (SignificandBits + 1) != 0) {
    quotient.hasRemainder = quotient.hasRemainder || (quotient.value & 1) != 0;
    quotient.value >>= 1;
    ++binaryExponent;
  }
  // The 65 bits left-aligned in 128, and what the division left as a bit below them all.
  const Wide aligned = (quotient.value << (WideBits - (SignificandBits + 1))) | Wide{quotient.hasRemainder};
  const int alignedExponent = binaryExponent + SignificandBits;
  if (const std::optional<long double> value = roundedToExtended(aligned, alignedExponent, false)) {
    return *value;
  }
  return alignedExponent > 0 ? std::numeric_limits<long double>::infinity() : 0.0L;
}

std::optional<long double> extendedFromText(std::string_view text) {
  std::string_view rest = text;
  const bool isNegative = skipChar(rest, '-');
  const std::string_view integerDigits = takeDigits(rest);
  std::string_view fractionDigits;
  if (skipChar(rest, '.')) fractionDigits = takeDigits(rest);
  if (integerDigits.empty() && fractionDigits.empty()) return std::nullopt;
  const std::optional<std::int64_t> exponent = takeExponent(rest);
  if (!exponent || !rest.empty()) return std::nullopt;
  std::string digits(integerDigits);
  digits.append(fractionDigits);
  const long double magnitude =
      decimalToExtended(digits, *exponent - static_cast<std::int64_t>(fractionDigits.size()));
  return isNegative ? -magnitude : magnitude;
}

}  // namespace platform
