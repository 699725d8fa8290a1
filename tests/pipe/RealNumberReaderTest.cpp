/*
 * Checks readRealNumber through tables of texts, each read with a given decimal symbol and
 * compared with the expected double bit for bit. The tables cover the grammar, the signs of zero,
 * symbols of more than one byte, and both ends of the range of a double. The two ends differ: a
 * value too large is refused, while one too small becomes a subnormal or a signed zero. The limit
 * on the exponent applies to its written digits and not to the size of the number.
 */
#include "pipe/RealNumberReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// One text with the symbol it is read with. The symbol is a string because it may take several
// bytes, and an `expected` of nullopt means a refusal.
struct RealCase {
  const char* name;
  std::string text;
  std::string decimalSymbol;
  std::optional<double> expected;
};

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

// Every expected value here is a double literal the compiler rounds correctly, so the reader
// must give exactly those bits; the sign of zero counts too.
void expectReadsAsTable(const std::vector<RealCase>& cases) {
  for (const RealCase& testCase : cases) {
    // Some texts run to thousands of digits, so the trace shows the first 60 characters and relies
    // on the name to tell the rows apart.
    SCOPED_TRACE(std::string(testCase.name) + ": '" + testCase.text.substr(0, 60) + "'");
    const std::optional<double> actual = pipes::readRealNumber(testCase.text, testCase.decimalSymbol);
    // An assertion and not an expectation, because the lines below dereference both optionals. A
    // mismatch here leaves the function, so the later rows of that table are not run.
    ASSERT_EQ(actual.has_value(), testCase.expected.has_value());
    if (actual) {
      // Plain equality would take 0.0 and -0.0 for the same value; the bit patterns keep them
      // apart.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*actual), std::bit_cast<std::uint64_t>(*testCase.expected))
          << *actual << " instead of " << *testCase.expected;
    }
  }
}

constexpr double LargestDouble = std::numeric_limits<double>::max();
constexpr double SmallestSubnormal = std::numeric_limits<double>::denorm_min();

// An exponent letter with no digits after it, with or without a sign, counts as an exponent of
// zero, so 2e and 2e- both give 2. Unlike an integer text, a real one may also end in spaces.
TEST(RealNumberReader, readsWellFormedTexts) {
  expectReadsAsTable({
      {"integer", "7", ".", 7.0},
      {"negative", "-5", ".", -5.0},
      {"exponent", "1e3", ".", 1000.0},
      {"upper-case exponent with sign", "25E-1", ".", 2.5},
      {"spaces around", " 12.5 ", ".", 12.5},
      {"many spaces around", "     3     ", ".", 3.0},
      {"exponent without digits", "2e", ".", 2.0},
      {"exponent sign without digits", "2e-", ".", 2.0},
      {"plus and no integer part", "+.5", ".", 0.5},
      {"no fraction digits", "5.", ".", 5.0},
      {"fraction and exponent", "-1.25e+2", ".", -125.0},
      {"decimal symbol without digits before exponent", "3.e1", ".", 30.0},
      {"comma as symbol", "1,5", ",", 1.5},
      {"comma as symbol with exponent", "-0,125e1", ",", -1.25},
      {"tenth is the nearest double", "0.1", ".", 0.1},
      {"two thirds rounds to nearest", "0.6666666666666666666666", ".", 0.6666666666666666},
      {"leading zeros in exponent", "1e0000000003", ".", 1000.0},
      {"leading zeros in mantissa", "000000000000000000000000042", ".", 42.0},
  });
}

// The decimal symbol alone is enough for a number and reads as zero, though a sign or an exponent
// alone is not. A minus sign is kept, so -. gives -0.0.
TEST(RealNumberReader, readsZeroTexts) {
  expectReadsAsTable({
      {"zero", "0", ".", 0.0},
      {"zero with fraction", "0.0", ".", 0.0},
      {"negative zero keeps its sign", "-0", ".", -0.0},
      {"zero with exponent", "0e7", ".", 0.0},
      {"symbol alone", ".", ".", 0.0},
      {"signed symbol alone", "-.", ".", -0.0},
      {"symbol alone with exponent", ".e5", ".", 0.0},
      {"comma alone as symbol", ",", ",", 0.0},
      {"zero with the largest exponent", "0e4999", ".", 0.0},
  });
}

// The exponent is refused when another digit follows a running value of 500 or more: 5000 goes 5,
// 50, 500 and fails at the last zero, while 4999 reaches only 499 before its last digit and
// passes. This holds even where the value would be zero whatever the exponent, as in 0e5000.
TEST(RealNumberReader, rejectsMalformedTexts) {
  expectReadsAsTable({
      {"empty", "", ".", std::nullopt},
      {"blanks", "    ", ".", std::nullopt},
      {"word", "abc", ".", std::nullopt},
      {"two decimal symbols", "1.2.3", ".", std::nullopt},
      {"blank after sign", "- 5", ".", std::nullopt},
      {"blank inside digits", "1 5", ".", std::nullopt},
      {"two signs", "+-1", ".", std::nullopt},
      {"sign alone", "-", ".", std::nullopt},
      {"exponent alone", "e5", ".", std::nullopt},
      {"exponent with two signs", "1e+-5", ".", std::nullopt},
      {"text after the number", "1e5 x", ".", std::nullopt},
      {"tab is not a space", "\t1", ".", std::nullopt},
      {"thousands separator", "1,000", ".", std::nullopt},
      {"hexadecimal form", "0x1A", ".", std::nullopt},
      {"infinity", "inf", ".", std::nullopt},
      {"not a number", "nan", ".", std::nullopt},
      {"point when comma is the symbol", "1.5", ",", std::nullopt},
      {"digit after the exponent reached 500", "0e5000", ".", std::nullopt},
      {"digit after the exponent reached 500, negative", "1e-50000", ".", std::nullopt},
  });
}

// U+066B, the Arabic decimal separator, is two bytes in UTF-8.
const std::string ArabicSymbol = "\xD9\xAB";

// The bytes of the symbol count only together and in order; either one alone is an error, also at
// the end of the text. In the rows with a lone byte the literal is split before the 5, because a
// hexadecimal escape would otherwise take that digit as part of itself.
TEST(RealNumberReader, takesADecimalSymbolOfSeveralBytesAsOneCharacter) {
  const std::string& s = ArabicSymbol;
  expectReadsAsTable({
      {"fraction", "1" + s + "5", s, 1.5},
      {"signed with exponent", " -" + s + "25e1 ", s, -2.5},
      {"no fraction digits", "5" + s, s, 5.0},
      {"symbol alone", s, s, 0.0},
      {"point", "1.5", s, std::nullopt},
      {"comma", "1,5", s, std::nullopt},
      {"first byte alone", "1\xD9" "5", s, std::nullopt},
      {"second byte alone", "1\xAB" "5", s, std::nullopt},
      {"symbol cut short at the end", "1\xD9", s, std::nullopt},
      {"two symbols", "1" + s + "5" + s, s, std::nullopt},
  });
}

// A value is refused once it rounds past the largest double, so a text slightly above that double
// can still be read. The rounding goes through the extended format first:
// 1.7976931348623158079e308 lies below the halfway point, but lands on it in the first step, and
// the tie then goes up and out of range. The text of many digits has 17 + 292 = 309 of them and
// equals 1.7976931348623159e308.
TEST(RealNumberReader, rejectsValuesTooLargeForDouble) {
  expectReadsAsTable({
      {"1e308 fits", "1e308", ".", 1e308},
      {"1e309 does not", "1e309", ".", std::nullopt},
      {"1e400", "1e400", ".", std::nullopt},
      {"negative 1e400", "-1e400", ".", std::nullopt},
      {"the largest exponent", "1e4999", ".", std::nullopt},
      {"largest double", "1.7976931348623157e308", ".", LargestDouble},
      {"just below half an ulp above the largest", "1.7976931348623158e308", ".", LargestDouble},
      {"just above half an ulp above the largest", "1.7976931348623159e308", ".", std::nullopt},
      // Rounded twice: the extended value nearest to this text is the halfway point itself.
      {"within half an extended ulp below the halfway point", "1.7976931348623158079e308", ".",
       std::nullopt},
      {"further below the halfway point", "1.7976931348623158078e308", ".", LargestDouble},
      {"many digits just above the largest", "17976931348623159" + repeated('0', 292), ".", std::nullopt},
  });
}

// Tiny values are not errors. The smallest subnormal is about 4.94e-324 and half of it about
// 2.47e-324, so 2.5e-324 rounds up to it and 2.4e-324 down to zero. The sign survives, as -1e-400
// shows.
TEST(RealNumberReader, roundsTinyValuesToSubnormalsOrZero) {
  expectReadsAsTable({
      {"1e-400 is zero", "1e-400", ".", 0.0},
      {"negative 1e-400 is negative zero", "-1e-400", ".", -0.0},
      {"the smallest exponent", "1e-4999", ".", 0.0},
      {"smallest subnormal", "4.9e-324", ".", SmallestSubnormal},
      {"just above half the smallest subnormal", "2.5e-324", ".", SmallestSubnormal},
      {"just below half the smallest subnormal", "2.4e-324", ".", 0.0},
      {"one tenth of the smallest subnormal", "4.9e-325", ".", 0.0},
      {"a subnormal", "1e-320", ".", 1e-320},
      {"smallest normal", "2.2250738585072014e-308", ".", std::numeric_limits<double>::min()},
  });
}

// The range is judged after digits and exponent are combined. A one with 399 zeros is 1e399, far
// past a double, yet e-390 brings it back to 1e9; 400 nines have no exponent to do so and are
// refused. The last two rows test the rounding: 1 plus three quarters of 2^-52 goes up to 1 +
// 2^-52, while 1 plus exactly half of 2^-52 is a tie and goes to the even neighbour, 1.
TEST(RealNumberReader, limitsOnlyTheWrittenExponent) {
  expectReadsAsTable({
      {"400 digits then e-390", "1" + repeated('0', 399) + "e-390", ".", 1e9},
      {"4000 digits then e-4000", "1" + repeated('0', 4000) + "e-4000", ".", 1.0},
      {"4000 fraction digits then e4000", "." + repeated('0', 3999) + "1e4000", ".", 1.0},
      {"fraction digits of no weight", "0.1" + repeated('0', 500) + "1", ".", 0.1},
      {"integer digits far past a double", repeated('9', 400), ".", std::nullopt},
      {"digits past the seventeenth round up", "1.00000000000000016653345369377348", ".", 1.0 + 0x1p-52},
      {"exact tie rounds to even", "1.00000000000000011102230246251565404236316680908203125", ".", 1.0},
  });
}

}  // namespace
