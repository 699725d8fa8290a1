#include "pipe/RealNumberReader.h"

#include "platform/DecimalToExtended.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>

namespace pipes {

namespace {

constexpr char Space = ' ';

// The exponent takes digits until its value reaches this; a further digit spoils the text.
constexpr int ExponentDigitLimit = 500;

// Orders of magnitude outside these overflow a double, or round to zero however the
// digits go on, so they are decided without converting; this also keeps every converted
// value well inside the extended format's range.
constexpr std::int64_t LargestDecimalOrder = 308;
constexpr std::int64_t SmallestDecimalOrder = -324;

// Half an ulp above the largest double: from here on, rounding to double gives infinity.
constexpr long double DoubleOverflowBound = 0x1.fffffffffffff8p1023L;

struct ScannedNumber {
  bool isNegative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  int exponent = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) { return c - '0'; }

void skipSpaces(std::string_view& rest) {
  while (!rest.empty() && rest.front() == Space) {
    rest.remove_prefix(1);
  }
}

// `piece` is one character, which may take several bytes, as the decimal symbol may.
bool skipPiece(std::string_view& rest, std::string_view piece) {
  if (!rest.starts_with(piece)) {
    return false;
  }
  rest.remove_prefix(piece.size());
  return true;
}

bool takeMinusSign(std::string_view& rest) {
  if (skipPiece(rest, "-")) {
    return true;
  }
  skipPiece(rest, "+");
  return false;
}

std::string_view takeDigits(std::string_view& rest) {
  std::size_t count = 0;
  while (count < rest.size() && isDigit(rest[count])) {
    ++count;
  }
  const std::string_view digits = rest.substr(0, count);
  rest.remove_prefix(count);
  return digits;
}

// Returns nullopt when a digit follows the point where the exponent reached its limit.
std::optional<int> takeExponent(std::string_view& rest) {
  if (!skipPiece(rest, "E") && !skipPiece(rest, "e")) {
    return 0;
  }
  const bool isNegative = takeMinusSign(rest);
  int magnitude = 0;
  while (!rest.empty() && isDigit(rest.front())) {
    if (magnitude >= ExponentDigitLimit) {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + digitValue(rest.front());
    rest.remove_prefix(1);
  }
  return isNegative ? -magnitude : magnitude;
}

std::optional<ScannedNumber> scanRealNumber(std::string_view text, std::string_view decimalSymbol) {
  std::string_view rest = text;
  skipSpaces(rest);
  ScannedNumber number;
  number.isNegative = takeMinusSign(rest);
  number.integerDigits = takeDigits(rest);
  const bool hasDecimalSymbol = skipPiece(rest, decimalSymbol);
  if (number.integerDigits.empty() && !hasDecimalSymbol) {
    return std::nullopt;
  }
  if (hasDecimalSymbol) {
    number.fractionDigits = takeDigits(rest);
  }
  const std::optional<int> exponent = takeExponent(rest);
  if (!exponent) {
    return std::nullopt;
  }
  number.exponent = *exponent;
  skipSpaces(rest);
  if (!rest.empty()) {
    return std::nullopt;
  }
  return number;
}

// The significant digits d1 d2 ... dn and the order of d1, so that the magnitude is
// d1.d2...dn times ten to the power of `order`.
struct SignificantDigits {
  std::string digits;
  std::int64_t order = 0;
};

SignificantDigits significantDigitsOf(const ScannedNumber& number) {
  SignificantDigits significant;
  significant.digits.reserve(number.integerDigits.size() + number.fractionDigits.size());
  significant.digits.append(number.integerDigits).append(number.fractionDigits);
  const std::size_t firstNonZero = significant.digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    significant.digits.clear();
    return significant;
  }
  significant.digits.erase(significant.digits.find_last_not_of('0') + 1);
  significant.digits.erase(0, firstNonZero);
  significant.order = static_cast<std::int64_t>(number.integerDigits.size()) -
                      static_cast<std::int64_t>(firstNonZero) - 1 + number.exponent;
  return significant;
}

// The extended-format value nearest to the digits.
long double toExtended(const SignificantDigits& significant) {
  return platform::decimalToExtended(
      significant.digits, significant.order - static_cast<std::int64_t>(significant.digits.size()) + 1);
}

std::optional<double> magnitudeOf(const ScannedNumber& number) {
  const SignificantDigits significant = significantDigitsOf(number);
  if (significant.digits.empty() || significant.order < SmallestDecimalOrder) {
    return 0.0;
  }
  if (significant.order > LargestDecimalOrder) {
    return std::nullopt;
  }
  const long double value = toExtended(significant);
  if (value >= DoubleOverflowBound) {
    return std::nullopt;
  }
  return static_cast<double>(value);
}

}  // namespace

std::optional<double> readRealNumber(std::string_view text, std::string_view decimalSymbol) {
  assert(!decimalSymbol.empty() && "a decimal symbol is one character");
  const std::optional<ScannedNumber> number = scanRealNumber(text, decimalSymbol);
  if (!number) {
    return std::nullopt;
  }
  const std::optional<double> magnitude = magnitudeOf(*number);
  if (!magnitude) {
    return std::nullopt;
  }
  return number->isNegative ? -*magnitude : *magnitude;
}

}  // namespace pipes
