/*
 * Checks how host values of different variant types become a 32-bit integer or a double, how they
 * compare with a number, and how numeric text is read. Most cases sit in tables whose rows run
 * under a trace with their name or text, and failed conversions are compared by the text of their
 * HostError. The rows gather at the ends of the ranges and at halves, where rounding decides the
 * result. The last two tests switch the numeric locale and skip their remaining checks when no
 * fitting one is installed.
 */
#include "host/VariantConversion.h"

#include "host/HostError.h"
#include "tests/support/ErrorAssert.h"
#include "tests/support/NumericLocale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace host {
namespace {

using platform::Currency;
using platform::Decimal;
using platform::NullValue;
using platform::Variant;

TEST(VariantConversion, integersRoundHalfToEvenAndReadNumericText) {
  struct Case {
    const char* name;
    Variant value;
    std::int32_t expected;
  };
  // Currency counts ten-thousandths, so 25000 is 2.5. A decimal is its high 32 bits, low 64 bits,
  // scale and sign, so {0, 25, 1, true} is -2.5. The range is judged after rounding:
  // -2147483648.50 goes to the even -2147483648 and still fits.
  const Case cases[] = {
      {"integer", Variant(-12), -12},
      {"half rounds down to even", Variant(2.5), 2},
      {"half rounds up to even", Variant(3.5), 4},
      {"negative half", Variant(-2.5), -2},
      {"just above half", Variant(2.5000000001), 3},
      {"currency half", Variant(Currency{25000}), 2},
      {"currency", Variant(Currency{-123456}), -12},
      {"text", Variant("12"), 12},
      {"text with blanks and fraction", Variant(" 7.5 "), 8},
      {"text with exponent", Variant("1e3"), 1000},
      {"true", Variant(true), -1},
      {"largest", Variant(2147483647.0), 2147483647},
      {"largest wide", Variant(std::int64_t{2147483647}), 2147483647},
      {"lowest wide", Variant(std::int64_t{-2147483648}), -2147483648},
      {"largest unsigned", Variant(std::uint64_t{2147483647}), 2147483647},
      {"decimal half rounds down to even", Variant(Decimal{0, 25, 1, false}), 2},
      {"decimal half rounds up to even", Variant(Decimal{0, 35, 1, false}), 4},
      {"negative decimal half", Variant(Decimal{0, 25, 1, true}), -2},
      // 2.5 + 1e-28: through a double it would be 2.5 and round to 2.
      {"decimal just above half", Variant(Decimal{0x50C783EB, 0x9B5C85F2A8000001, 28, false}), 3},
      {"decimal just below the lowest", Variant(Decimal{0, 214748364850, 2, true}), -2147483648},
      {"decimal rounding to the largest", Variant(Decimal{0, 21474836465, 1, false}), 2147483646},
      {"decimal of the largest magnitude at the largest scale",
       Variant(Decimal{0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 28, false}), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toInteger(c.value), c.expected);
  }
}

TEST(VariantConversion, refusesWhatIsNoNumber) {
  struct Case {
    const char* name;
    Variant value;
    const char* text;
  };
  // The same edges from outside: 2147483647.5 rounds to the even 2147483648 and overflows, and
  // -2147483648.51 rounds to -2147483649. NaN is reported as an overflow, while null, empty and
  // text that is no number count as not convertible.
  const Case cases[] = {
      {"null", Variant(NullValue{}), "Could not convert variant of type (Null) into type (Integer)"},
      {"empty", Variant(), "Could not convert variant of type (Empty) into type (Integer)"},
      {"word", Variant("ten"), "Could not convert variant of type (String) into type (Integer)"},
      {"infinity text", Variant("inf"), "Could not convert variant of type (String) into type (Integer)"},
      {"too large", Variant(2147483648.0),
       "Overflow while converting variant of type (Double) into type (Integer)"},
      {"not a number", Variant(std::nan("")),
       "Overflow while converting variant of type (Double) into type (Integer)"},
      {"wide just too large", Variant(std::int64_t{2147483648}),
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {"wide just too small", Variant(std::int64_t{-2147483649}),
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {"unsigned just too large", Variant(std::uint64_t{2147483648}),
       "Overflow while converting variant of type (UInt64) into type (Integer)"},
      {"largest unsigned", Variant(std::uint64_t{18446744073709551615u}),
       "Overflow while converting variant of type (UInt64) into type (Integer)"},
      {"decimal half rounding beyond the largest", Variant(Decimal{0, 21474836475, 1, false}),
       "Overflow while converting variant of type (Decimal) into type (Integer)"},
      {"decimal just below the lowest after rounding", Variant(Decimal{0, 214748364851, 2, true}),
       "Overflow while converting variant of type (Decimal) into type (Integer)"},
      {"largest decimal", Variant(Decimal{0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0, false}),
       "Overflow while converting variant of type (Decimal) into type (Integer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      toInteger(c.value);
      // Reached only when nothing was thrown; it marks the row as failed and lets the remaining
      // rows run.
      ADD_FAILURE() << "converted";
    } catch (const HostError& error) {
      EXPECT_STREQ(error.what(), c.text);
    }
  }
}

// One rule at both ends: text too large for a double overflows, whether or not the extended
// format holds it, and text too small for either reads as zero of its sign.
TEST(VariantConversion, doublesFromTextBeyondTheDoubleRangeOverflowAndBelowItAreZero) {
  EXPECT_EQ(toDouble(Variant("1e308")), 1e308);
  EXPECT_EQ(toDouble(Variant(Currency{-25000})), -2.5);
  // 1e400 is too large for a double but fits the 80-bit extended format, whose largest value is
  // about 1.2e4932; 1e4933 is too large for both. The last exponent would not even fit a 64-bit
  // integer.
  for (const char* text : {"1e400", "-2e308", "1e4933", "1e5000", "-1e5000",
                           "1e999999999999999999999"}) {
    SCOPED_TRACE(text);
    platformtest::expectThrowsWithText<HostError>(
        [&] { toDouble(Variant(text)); },
        "Overflow while converting variant of type (String) into type (Double)");
  }
  for (const char* text : {"1e5000", "-1e4933"}) {
    SCOPED_TRACE(text);
    platformtest::expectThrowsWithText<HostError>(
        [&] { toInteger(Variant(text)); },
        "Overflow while converting variant of type (String) into type (Integer)");
  }
  // 1e-400 and 1e-4940 are still above zero in the 80-bit format and 1e-5000 is not, yet as
  // doubles all of them become zero.
  for (const char* text : {"1e-400", "1e-4940", "1e-5000", "-1e-4940"}) {
    SCOPED_TRACE(text);
    const double value = toDouble(Variant(text));
    EXPECT_EQ(value, 0.0);
    // -0.0 equals 0.0, so the sign has to be checked by its bit.
    EXPECT_EQ(std::signbit(value), text[0] == '-');
    EXPECT_EQ(toInteger(Variant(text)), 0);
  }
}

// Each is rounded once to the double: through the extended format the decimal just above the
// midpoint of 1 and the next double would land on the midpoint, and then round down to 1.
TEST(VariantConversion, widerValuesRoundOnceToTheDouble) {
  // A value midway between two doubles goes to the even one: 2^53 + 1 lies between 2^53 and 2^53 +
  // 2 and becomes 2^53. The largest decimal, 2^96 - 1, rounds up to 2^96.
  const struct {
    const char* name;
    Variant value;
    std::uint64_t bits;
  } rows[] = {
      {"decimal just above a midpoint", Decimal{0x204FCE5E, 0x3E2503638E72F1F2, 28, false},
       0x3FF0000000000001},
      {"decimal 0.85", Decimal{0, 85, 2, false}, std::bit_cast<std::uint64_t>(0.85)},
      {"negative decimal zero", Decimal{0, 0, 5, true}, std::bit_cast<std::uint64_t>(-0.0)},
      {"largest decimal", Decimal{0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0, false},
       std::bit_cast<std::uint64_t>(0x1p96)},
      {"smallest decimal", Decimal{0, 1, 28, false}, std::bit_cast<std::uint64_t>(1e-28)},
      {"wide integer between two doubles", std::int64_t{(1LL << 53) + 1},
       std::bit_cast<std::uint64_t>(0x1p53)},
      {"largest unsigned", std::uint64_t{18446744073709551615u},
       std::bit_cast<std::uint64_t>(0x1p64)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Comparing the bits tells -0.0 from 0.0, which == would not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(toDouble(row.value)), row.bits);
  }
}

TEST(VariantConversion, comparesHostValuesAsNumbers) {
  EXPECT_TRUE(compareNumber(Variant(25), 24) > 0);
  EXPECT_TRUE(compareNumber(Variant(24.0), 24) == 0);
  EXPECT_TRUE(compareNumber(Variant("24.5"), 24) > 0);
  EXPECT_TRUE(compareNumber(Variant(Currency{240000}), 24) == 0);
  // As doubles both sides would be 2^64 and equal, so the comparison has to keep all 64 bits of
  // the integer.
  EXPECT_TRUE(compareNumber(Variant(std::uint64_t{18446744073709551615u}), 0x1p64L) < 0);
  // The lowest 64-bit integer is written as a subtraction because 9223372036854775808 does not fit
  // a signed literal.
  EXPECT_TRUE(compareNumber(Variant(std::int64_t{-9223372036854775807 - 1}), -0x1p63L) == 0);
  EXPECT_TRUE(compareNumber(Variant(Decimal{0, 245, 1, false}), 24) > 0);
  EXPECT_TRUE(compareNumber(Variant(Decimal{0, 24000, 3, true}), -24) == 0);
  // NaN gives an ordering for which <, == and > are all false, whereas empty and null throw.
  EXPECT_EQ(compareNumber(Variant(std::nan("")), 24), std::partial_ordering::unordered);
  EXPECT_THROW(compareNumber(Variant(), 24), HostError);
  EXPECT_THROW(compareNumber(Variant(NullValue{}), 24), HostError);
}

TEST(VariantConversion, numericTextUsesTheLocalesDecimalSymbol) {
  EXPECT_EQ(readNumericText(" 0.85 "), 0.85L);
  EXPECT_EQ(readNumericText("+3"), 3.0L);
  EXPECT_FALSE(readNumericText("0,85"));
  EXPECT_FALSE(readNumericText(""));
  EXPECT_FALSE(readNumericText("nan"));
  testsupport::NumericLocale locale;
  // Skipping leaves the test here, after the checks above have run under the starting locale.
  if (!locale.use(testsupport::decimalCommaLocales())) GTEST_SKIP() << "no decimal comma locale";
  EXPECT_EQ(readNumericText("0,85"), 0.85L);
  // The locale's symbol replaces the point and does not join it, so text with a point is no number
  // now.
  EXPECT_FALSE(readNumericText("0.85"));
}

TEST(VariantConversion, numericTextTakesADecimalSymbolOfTwoBytesWhole) {
  testsupport::NumericLocale locale;
  if (!locale.use(testsupport::arabicSeparatorLocales())) GTEST_SKIP() << "no ps_AF locale";
  EXPECT_EQ(readNumericText("0\u066B85"), 0.85L);
  EXPECT_EQ(toInteger(Variant("7\u066B5")), 8);
  EXPECT_FALSE(readNumericText("0.85"));
  // The first byte of the symbol's UTF-8 form, D9 AB, must not pass for the whole. The literal is
  // split because the hex escape would otherwise take in the digits 85.
  EXPECT_FALSE(readNumericText("0\xD9" "85"));
}

}  // namespace
}  // namespace host
