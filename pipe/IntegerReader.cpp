/*
 * Turns typed text into a 32-bit integer, choosing hexadecimal or decimal by the first character
 * after the leading spaces. Both routes strip their prefix and share one digit loop, which differs
 * between them only in base, limit and digit test. A refusal at any step passes straight up as
 * nullopt, so no partial value gets out.
 */
#include "pipe/IntegerReader.h"

#include <limits>

namespace pipes {

namespace {

constexpr char Space = ' ';
constexpr char HexPrefix = '$';
constexpr std::uint32_t LargestDecimalMagnitude = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t LargestHexValue = std::numeric_limits<std::uint32_t>::max();

std::optional<unsigned> decimalDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<unsigned>(c - '0');
  }
  return std::nullopt;
}

std::optional<unsigned> hexDigitValue(char c) {
  if (const std::optional<unsigned> decimal = decimalDigitValue(c)) {
    return decimal;
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<unsigned>(c - 'A' + 10);
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<unsigned>(c - 'a' + 10);
  }
  return std::nullopt;
}

// Reads the whole of `digits` in `base`, refusing it as soon as the value passes `largest`,
// so that no run of digits can overflow the accumulator.
template <typename DigitValue>
std::optional<std::uint32_t> readDigits(std::string_view digits, unsigned base,
                                        std::uint32_t largest, DigitValue digitValue) {
  // A lone "$", "-" or "+" arrives here with nothing left and is refused instead of being read as
  // zero.
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    const std::optional<unsigned> digit = digitValue(c);
    if (!digit) {
      return std::nullopt;
    }
    // The value is at most 4294967295 before this step, so even times 16 plus 15 it fits in 64
    // bits and the test below sees the true result.
    value = value * base + *digit;
    if (value > largest) {
      return std::nullopt;
    }
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::int32_t> readHex(std::string_view digits) {
  const std::optional<std::uint32_t> bits = readDigits(digits, 16, LargestHexValue, hexDigitValue);
  if (!bits) {
    return std::nullopt;
  }
  // The bit pattern is kept, so "$80000000" gives -2147483648, which the decimal route cannot
  // produce.
  return static_cast<std::int32_t>(*bits);
}

std::optional<std::int32_t> readDecimal(std::string_view text) {
  const bool isNegative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    text.remove_prefix(1);
  }
  const std::optional<std::uint32_t> magnitude =
      readDigits(text, 10, LargestDecimalMagnitude, decimalDigitValue);
  if (!magnitude) {
    return std::nullopt;
  }
  const auto value = static_cast<std::int32_t>(*magnitude);
  // Negation cannot overflow because the magnitude stops at 2147483647; for the same reason
  // "-2147483648" is refused.
  return isNegative ? -value : value;
}

}  // namespace

std::optional<std::int32_t> readInteger(std::string_view text) {
  const std::size_t firstNonSpace = text.find_first_not_of(Space);
  // This also catches empty text, so front() below has a character to read.
  if (firstNonSpace == std::string_view::npos) {
    return std::nullopt;
  }
  text.remove_prefix(firstNonSpace);
  if (text.front() == HexPrefix) {
    return readHex(text.substr(1));
  }
  return readDecimal(text);
}

}  // namespace pipes
