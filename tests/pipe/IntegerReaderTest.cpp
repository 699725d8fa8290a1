/*
 * Checks readInteger through tables of texts, each with the number it must give or nullopt where
 * it must be refused. Decimal texts may carry a sign and hexadecimal ones start with a dollar sign
 * and take none. Leading spaces are accepted in both forms, trailing ones in neither. The tables
 * also fix the range, which differs between the two forms at the negative end.
 */
#include "pipe/IntegerReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// One text with its outcome; an `expected` of nullopt means that the text must be rejected.
struct IntegerCase {
  const char* name;
  std::string text;
  std::optional<std::int32_t> expected;
};

void expectReadsAsTable(const std::vector<IntegerCase>& cases) {
  for (const IntegerCase& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.name) + ": '" + testCase.text + "'");
    // Comparing the optionals covers both outcomes at once: an empty one equals only another empty
    // one, so a refusal cannot pass for a zero.
    EXPECT_EQ(pipes::readInteger(testCase.text), testCase.expected);
  }
}

constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Smallest = std::numeric_limits<std::int32_t>::min();

// Length alone is no reason to refuse: forty zeros and a one still read as 1.
TEST(IntegerReader, readsDecimalTexts) {
  expectReadsAsTable({
      {"plain", "7", 7},
      {"negative", "-3", -3},
      {"plus sign", "+12", 12},
      {"leading spaces", "   7", 7},
      {"leading zeros", "007", 7},
      {"zero", "0", 0},
      {"negative zero", "-0", 0},
      {"positive zero", "+0", 0},
      {"largest", "2147483647", Largest},
      {"negated largest", "-2147483647", -Largest},
      {"forty zeros then a one", std::string(40, '0') + "1", 1},
  });
}

// The digits give the 32 bits of the result, so $80000000 is the smallest value and $FFFFFFFF is
// -1. Leading zeros do not count towards the eight digits.
TEST(IntegerReader, readsHexadecimalTextsAsTwosComplement) {
  expectReadsAsTable({
      {"upper-case digit", "$A", 10},
      {"lower-case digit", "$ff", 255},
      {"mixed case", "$aBcD", 0xABCD},
      {"leading spaces", "  $10", 16},
      {"zero", "$0", 0},
      {"all bits set is minus one", "$FFFFFFFF", -1},
      {"largest positive", "$7FFFFFFF", Largest},
      {"sign bit alone is the most negative", "$80000000", Smallest},
      {"leading zeros beyond eight digits", "$0000000000000000FFFFFFFF", -1},
  });
}

// Only the space character is skipped, and only at the front, so a leading tab or a blank after
// the number, the sign or the prefix is an error.
TEST(IntegerReader, rejectsMalformedTexts) {
  expectReadsAsTable({
      {"empty", "", std::nullopt},
      {"blanks", "   ", std::nullopt},
      {"trailing blank", "3 ", std::nullopt},
      {"decimal point", "3.0", std::nullopt},
      {"exponent", "1e2", std::nullopt},
      {"sign alone", "+", std::nullopt},
      {"blank after sign", "- 3", std::nullopt},
      {"two signs", "--3", std::nullopt},
      {"tab is not a space", "\t3", std::nullopt},
      {"hexadecimal digit without prefix", "1A", std::nullopt},
      {"C-style hexadecimal", "0x1A", std::nullopt},
      {"prefix alone", "$", std::nullopt},
      {"sign before prefix", "-$5", std::nullopt},
      {"plus before prefix", "+$5", std::nullopt},
      {"blank after prefix", "$ A", std::nullopt},
      {"not a hexadecimal digit", "$G", std::nullopt},
      {"trailing blank after hexadecimal", "$A ", std::nullopt},
  });
}

// -2147483648 is refused in decimal although it fits the type; the same value is accepted as
// $80000000. The last text is 2^64 + 1, which would come out as 1 if the sum wrapped at 64 bits
// unnoticed.
TEST(IntegerReader, rejectsValuesOutOfRange) {
  expectReadsAsTable({
      {"one above the largest", "2147483648", std::nullopt},
      {"most negative in decimal", "-2147483648", std::nullopt},
      {"forty nines", std::string(40, '9'), std::nullopt},
      {"one more than 32 bits", "$100000000", std::nullopt},
      {"forty hexadecimal digits", std::string("$") + std::string(40, 'F'), std::nullopt},
      {"value wrapping 64 bits", "18446744073709551617", std::nullopt},
  });
}

}  // namespace
