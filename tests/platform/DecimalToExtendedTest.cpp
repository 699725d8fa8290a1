/*
 * Checks the conversion of decimal text, and of digits with a power of ten, to the 64-bit
 * significand of an x87 long double. The tables of texts go through expectReadsAs, which reads
 * them under two precision settings of the floating-point unit and compares value and sign. They
 * cover ties, both ends of the range and texts of tens of thousands of digits, some built by exact
 * integer arithmetic. Refused forms and the digits-and-exponent function have tests of their own.
 */
#include "platform/DecimalToExtended.h"

#include "tests/support/DoublePrecisionX87.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

// A text and what it must read as; an empty value stands for a text that must be refused.
struct Case {
  std::string name;
  std::string text;
  std::optional<long double> value;
};

std::string repeated(std::string_view part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text.append(part);
  return text;
}

// Read once at the usual 64-bit precision and once with the x87 unit lowered to 53 bits.
void expectReadsAs(const std::vector<Case>& cases) {
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // Declared outside the block so that the result outlives the lowered precision. The
    // comparisons below then run at the usual precision again, where no bits of a long double are
    // lost.
    std::optional<long double> lowered;
    {
      testsupport::DoublePrecisionX87 precision;
      lowered = extendedFromText(testCase.text);
    }
    EXPECT_EQ(lowered, extendedFromText(testCase.text));
    const std::optional<long double> value = extendedFromText(testCase.text);
    // A mismatch here leaves the function, so the rest of the list is not run. Without this stop
    // the lines below could read an empty optional.
    ASSERT_EQ(value.has_value(), testCase.value.has_value());
    if (!value) continue;
    EXPECT_EQ(*value, *testCase.value) << std::hexfloat << *value;
    // Negative and positive zero compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(*value), std::signbit(*testCase.value));
  }
}

// The expected values are the exact ones rounded by rational arithmetic.
TEST(DecimalToExtended, roundsToTheNearestExtendedValueWithTiesToEven) {
  // The expected values spell out all 64 significand bits, and the exponent after p gives the
  // spacing of neighbours. Tie 0 ends in p-2, a spacing of 0.25, so its .125 lies exactly halfway
  // and goes to the even ...8218, while one more digit above it gives ...8219. Tie 5 goes the
  // other way: its even neighbour ...42a0 is the upper one, so the tie and the text above it agree
  // and the text below gives ...429f.
  expectReadsAs({
      {"one tenth", "0.1", 0xcccccccccccccccdp-67L},
      {"2^64 + 1 ties to the even 2^64", "18446744073709551617", 0x8000000000000000p1L},
      {"2^64 + 3 ties to the even 2^64 + 4", "18446744073709551619", 0x8000000000000002p1L},
      {"a tie broken by a far digit", "18446744073709551617.00000000000000000000000000001",
       0x8000000000000001p1L},
      {"just below a tie", "18446744073709551616.99999999999999999999999999999",
       0x8000000000000000p1L},
      {"0.85, not the double nearest it", "0.85", 0xd99999999999999ap-64L},
      {"negative", "-2.5e-3", -0xa3d70a3d70a3d70ap-72L},
      {"negative zero", "-0", -0.0L},
      {"zeros everywhere", "000.000e12", 0.0L},
      {"exponent with a plus", "1E+10", 0x9502f90000000000p-30L},
      {"point first", ".5", 0x8000000000000000p-64L},
      {"point last", "5.", 0xa000000000000000p-61L},
      {"many digits", "3." + repeated("14159265358979323846264338327950288419716939937510", 20),
       0xc90fdaa22168c235p-62L},
      {"the halfway point between the largest double and the next", "1.7976931348623158079e308",
       0xfffffffffffffc00p960L},
      {"tie 0", "2881616568334770310.125", 0x9ff63c0179e58218p-2L},
      {"above a tie 0", "2881616568334770310.1251", 0x9ff63c0179e58219p-2L},
      {"below a tie 0", "2881616568334770310.1249", 0x9ff63c0179e58218p-2L},
      {"tie 1", "184421.22125346994767625119493459351360797882080078125", 0xb4194e2904506350p-46L},
      {"above a tie 1", "184421.221253469947676251194934593513607978820800781251", 0xb4194e2904506351p-46L},
      {"below a tie 1", "184421.221253469947676251194934593513607978820800781249", 0xb4194e2904506350p-46L},
      {"tie 2", "79688762756.7177907563745975494384765625", 0x946e902c25be0914p-27L},
      {"above a tie 2", "79688762756.71779075637459754943847656251", 0x946e902c25be0915p-27L},
      {"below a tie 2", "79688762756.71779075637459754943847656249", 0x946e902c25be0914p-27L},
      {"tie 3", "0.000085236809537719759401750185652470344355169373784519848413765430450439453125", 0xb2c129e670a6383ep-77L},
      {"above a tie 3", "0.0000852368095377197594017501856524703443551693737845198484137654304504394531251", 0xb2c129e670a6383fp-77L},
      {"below a tie 3", "0.0000852368095377197594017501856524703443551693737845198484137654304504394531249", 0xb2c129e670a6383ep-77L},
      {"tie 4", "0.000013777702850900886872285304097208676922525771857408471987582743167877197265625", 0xe726c87d156b2102p-80L},
      {"above a tie 4", "0.0000137777028509008868722853040972086769225257718574084719875827431678771972656251", 0xe726c87d156b2103p-80L},
      {"below a tie 4", "0.0000137777028509008868722853040972086769225257718574084719875827431678771972656249", 0xe726c87d156b2102p-80L},
      {"tie 5", "36.08501556407878984970849511881851867656223475933074951171875", 0x90570e51ed7a42a0p-58L},
      {"above a tie 5", "36.085015564078789849708495118818518676562234759330749511718751", 0x90570e51ed7a42a0p-58L},
      {"below a tie 5", "36.085015564078789849708495118818518676562234759330749511718749", 0x90570e51ed7a429fp-58L},
  });
}

constexpr long double Infinity = std::numeric_limits<long double>::infinity();

TEST(DecimalToExtended, isAnInfinityBeyondTheRangeAndAZeroBelowIt) {
  // The smallest normal value is 2^63 x 2^-16445 = 2^-16382. A text slightly under it may still
  // round up to it, but what rounds lower becomes zero and keeps its sign. The huge exponents have
  // 21 digits, more than a 64-bit integer can hold, so reading them must not wrap around. Zero
  // digits stay zero whatever the exponent.
  expectReadsAs({
      {"the largest extended", "1.18973149535723176502e4932", 0xffffffffffffffffp16320L},
      {"just past the halfway point above the largest",
       "1.189731495357231765085759326628007e4932", Infinity},
      {"1e4933", "1e4933", Infinity},
      {"-1e5000", "-1e5000", -Infinity},
      {"a huge exponent", "1e999999999999999999999", Infinity},
      {"the smallest normal", "3.36210314311209350626e-4932", 0x8000000000000000p-16445L},
      {"rounding up to the smallest normal", "3.3621031431120935062e-4932",
       0x8000000000000000p-16445L},
      {"below the smallest normal", "3.3621031431120935e-4932", 0.0L},
      {"1e-4940", "1e-4940", 0.0L},
      {"-1e-4950", "-1e-4950", -0.0L},
      {"a huge negative exponent", "1e-999999999999999999999", 0.0L},
      {"zero with a huge exponent", "0e999999999999999999999", 0.0L},
  });
}

// The decimal digits of (2^65 - 1) x 5^16447: with the exponent -16447 the tie just below the
// smallest normal extended value, between it and the largest value below the range, 11,516
// significant digits long.
std::string tieBelowTheRangeDigits() {
  // Each limb holds nine decimal digits. A limb times 5^13, plus the carry, stays below 1.3 x
  // 10^18 and so fits in 64 bits. The value times 10^-16447 is (2^65 - 1) x 2^-16447 = 2^-16382 -
  // 2^-16447, which is half a step below the smallest normal value.
  constexpr std::uint64_t Base = 1'000'000'000;
  constexpr std::uint64_t FivePowerThirteen = 1'220'703'125;
  std::vector<std::uint64_t> limbs{419103231, 893488147, 36};  // 2^65 - 1, least significant first
  const auto multiply = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % Base;
      carry = product / Base;
    }
    // The last carry is below the factor, but 5^13 is larger than Base, so it can need two new
    // limbs: a carry of 1,100,000,000 appends 100,000,000 and then 1.
    for (; carry != 0; carry /= Base) limbs.push_back(carry % Base);
  };
  // 16447 = 13 x 1265 + 2, so 1265 large steps and two single fives replace 16447 passes over the
  // limbs.
  for (int i = 0; i < 16447 / 13; ++i) multiply(FivePowerThirteen);
  for (int i = 0; i < 16447 % 13; ++i) multiply(5);
  std::string digits = std::to_string(limbs.back());
  // Limbs below the top one need their leading zeros: a limb of 42 stands for 000000042. The top
  // limb is written without any.
  for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
    const std::string part = std::to_string(*limb);
    digits.append(9 - part.size(), '0').append(part);
  }
  return digits;
}

// Digits past the twelve thousandth cannot move the rounding by themselves, but whether any of
// them is non-zero still decides a tie: the ones left out count as one sticky digit.
TEST(DecimalToExtended, longTextsRoundAsTheirWholeValue) {
  const std::string tie = "18446744073709551617";  // 2^64 + 1: halfway, ties to 2^64
  const std::string zeros = repeated("0", 30'000);
  const std::string nines = repeated("9", 30'000);
  const std::string bottomTie = tieBelowTheRangeDigits();
  ASSERT_EQ(bottomTie.size(), 11'516u);
  std::string belowBottomTie = bottomTie;
  // An odd number times a power of five ends in 5, so the last digit becomes 4 and no borrow is
  // needed.
  belowBottomTie.back() = static_cast<char>(belowBottomTie.back() - 1);
  // Where zeros or nines are appended to an integer, the exponent falls by as many places: 30,000
  // more digits turn e-16447 into e-46447. The value then stays at the tie, or just beside it, and
  // only the far digits decide the rounding.
  expectReadsAs({
      {"a tie followed by zeros far past the bound", tie + "." + zeros, 0x8000000000000000p1L},
      {"a tie broken by a digit far past the bound", tie + "." + zeros + "1",
       0x8000000000000001p1L},
      {"a tie broken by a digit of a long integer", tie + zeros + "1e-30001",
       0x8000000000000001p1L},
      {"just below a tie, far past the bound", "18446744073709551616." + nines,
       0x8000000000000000p1L},
      {"the tie at the bottom of the range goes to the even smallest normal",
       bottomTie + "e-16447", 0x8000000000000000p-16445L},
      {"the same tie with zeros far past the bound", bottomTie + zeros + "e-46447",
       0x8000000000000000p-16445L},
      {"just below that tie, far past the bound, is below the range",
       belowBottomTie + nines + "e-46447", 0.0L},
  });
}

TEST(DecimalToExtended, refusesEveryOtherForm) {
  // A plus sign is accepted in the exponent but not in front of the number. Blanks, a decimal
  // comma, hexadecimal, inf and nan are refused too, although strtold can accept some of these.
  for (const char* text : {"", "-", ".", "-.", "e5", "1e", "1e-", "+1", "--1", " 1", "1 ", "1.2.3",
                           "1-2", "1,5", "0x10", "inf", "nan", "1e5.5"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(extendedFromText(text).has_value());
  }
}

TEST(DecimalToExtended, scalesDigitsByAPowerOfTen) {
  // The digits are read as an integer and multiplied by ten to the given power, so 0025000 with -4
  // is 25000 / 10000 = 2.5. The largest finite value is about 1.19e4932: 1 with 4932 still fits,
  // but 12 with 4932 is 1.2e4933 and becomes an infinity.
  EXPECT_EQ(decimalToExtended("25", -1), 2.5L);
  EXPECT_EQ(decimalToExtended("0025000", -4), 2.5L);
  EXPECT_EQ(decimalToExtended("000", 1'000'000'000), 0.0L);
  EXPECT_EQ(decimalToExtended("1", 4932), 1e4932L);
  EXPECT_EQ(decimalToExtended("12", 4932), Infinity);
  EXPECT_EQ(decimalToExtended("1", -4940), 0.0L);
}

}  // namespace
}  // namespace platform
