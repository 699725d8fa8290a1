#include "host/VariantConversion.h"

#include "host/HostError.h"
#include "tests/support/ErrorAssert.h"
#include "tests/support/NumericLocale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace host {
namespace {

using platform::Currency;
using platform::NullValue;
using platform::Variant;

TEST(VariantConversion, integersRoundHalfToEvenAndReadNumericText) {
  struct Case {
    const char* name;
    Variant value;
    std::int32_t expected;
  };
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
  const Case cases[] = {
      {"null", Variant(NullValue{}), "Could not convert variant of type (Null) into type (Integer)"},
      {"empty", Variant(), "Could not convert variant of type (Empty) into type (Integer)"},
      {"word", Variant("ten"), "Could not convert variant of type (String) into type (Integer)"},
      {"infinity text", Variant("inf"), "Could not convert variant of type (String) into type (Integer)"},
      {"too large", Variant(2147483648.0),
       "Overflow while converting variant of type (Double) into type (Integer)"},
      {"not a number", Variant(std::nan("")),
       "Overflow while converting variant of type (Double) into type (Integer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      toInteger(c.value);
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
  for (const char* text : {"1e-400", "1e-4940", "1e-5000", "-1e-4940"}) {
    SCOPED_TRACE(text);
    const double value = toDouble(Variant(text));
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(std::signbit(value), text[0] == '-');
    EXPECT_EQ(toInteger(Variant(text)), 0);
  }
}

TEST(VariantConversion, comparesHostValuesAsNumbers) {
  EXPECT_TRUE(compareNumber(Variant(25), 24) > 0);
  EXPECT_TRUE(compareNumber(Variant(24.0), 24) == 0);
  EXPECT_TRUE(compareNumber(Variant("24.5"), 24) > 0);
  EXPECT_TRUE(compareNumber(Variant(Currency{240000}), 24) == 0);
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
  if (!locale.use(testsupport::decimalCommaLocales())) GTEST_SKIP() << "no decimal comma locale";
  EXPECT_EQ(readNumericText("0,85"), 0.85L);
  EXPECT_FALSE(readNumericText("0.85"));
}

TEST(VariantConversion, numericTextTakesADecimalSymbolOfTwoBytesWhole) {
  testsupport::NumericLocale locale;
  if (!locale.use(testsupport::arabicSeparatorLocales())) GTEST_SKIP() << "no ps_AF locale";
  EXPECT_EQ(readNumericText("0\u066B85"), 0.85L);
  EXPECT_EQ(toInteger(Variant("7\u066B5")), 8);
  EXPECT_FALSE(readNumericText("0.85"));
  EXPECT_FALSE(readNumericText("0\xD9" "85"));
}

}  // namespace
}  // namespace host
