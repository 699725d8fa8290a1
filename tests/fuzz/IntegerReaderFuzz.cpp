// Checks readInteger against a second reading written another way: leading zeros are cut
// and the digit count bounded first, then the digits are added up in 64 bits, where the
// reader instead refuses a value as soon as it passes the limit.

#include "pipe/IntegerReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view DecimalDigits = "0123456789";
constexpr std::string_view HexDigits = "0123456789abcdefABCDEF";
// The largest magnitude, 2147483647, has ten digits, so a longer run without leading zeros is out
// of range in any case. Ten digits come to 9999999999 at most, which 64 bits hold, so sumDigits
// cannot overflow.
constexpr std::size_t MaxSignificantDecimalDigits = 10;
constexpr std::size_t MaxSignificantHexDigits = 8;
constexpr std::int64_t LargestDecimalMagnitude = 2147483647;

// Zeros alone, such as "000", give an empty view, which is a result and sums to 0; nullopt means
// an empty text, a character outside the allowed set or too many digits.
std::optional<std::string_view> significantDigits(std::string_view digits, std::string_view allowed,
                                                  std::size_t maxCount) {
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  const std::string_view significant =
      firstNonZero == std::string_view::npos ? std::string_view() : digits.substr(firstNonZero);
  if (significant.size() > maxCount) {
    return std::nullopt;
  }
  return significant;
}

std::int64_t sumDigits(std::string_view digits, std::int64_t base) {
  std::int64_t value = 0;
  for (const char c : digits) {
    const std::size_t position = HexDigits.find(c);
    // HexDigits holds a to f at 10 to 15 and A to F at 16 to 21, so taking 6 off folds the
    // capitals onto the small letters: 'C' is found at 18 and counts 12.
    const std::int64_t digit =
        static_cast<std::int64_t>(position < 16 ? position : position - 6);
    value = value * base + digit;
  }
  return value;
}

std::optional<std::int32_t> expectedHex(std::string_view digits) {
  const std::optional<std::string_view> significant =
      significantDigits(digits, HexDigits, MaxSignificantHexDigits);
  if (!significant) {
    return std::nullopt;
  }
  // Eight hex digits are taken as a 32-bit pattern, so FFFFFFFF reads as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(sumDigits(*significant, 16)));
}

std::optional<std::int32_t> expectedDecimal(std::string_view text) {
  const bool isNegative = !text.empty() && text.front() == '-';
  const std::string_view digits =
      !text.empty() && (text.front() == '-' || text.front() == '+') ? text.substr(1) : text;
  const std::optional<std::string_view> significant =
      significantDigits(digits, DecimalDigits, MaxSignificantDecimalDigits);
  if (!significant) {
    return std::nullopt;
  }
  const std::int64_t magnitude = sumDigits(*significant, 10);
  // The magnitude is bounded before the sign is applied, so -2147483648 is invalid although 32
  // bits could hold it.
  if (magnitude > LargestDecimalMagnitude) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(isNegative ? -magnitude : magnitude);
}

std::optional<std::int32_t> expectedInteger(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  // Blanks are skipped at the front only, so "12 " is refused for its last one. "-$1" goes to the
  // decimal reading and fails at the '$'.
  text.remove_prefix(first);
  if (text.front() == '$') {
    return expectedHex(text.substr(1));
  }
  return expectedDecimal(text);
}

void printReading(const char* who, const std::optional<std::int32_t>& reading) {
  if (reading) {
    std::fprintf(stderr, " %s %d", who, *reading);
    return;
  }
  std::fprintf(stderr, " %s invalid", who);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> actual = pipes::readInteger(text);
  const std::optional<std::int32_t> expected = expectedInteger(text);
  // Two empty optionals compare equal, so agreeing that a text is invalid passes too.
  if (actual == expected) {
    return 0;
  }
  std::fprintf(stderr, "readings differ for '%.*s':", static_cast<int>(size), text.data());
  printReading("reader", actual);
  printReading("oracle", expected);
  std::fprintf(stderr, "\n");
  std::abort();
}
