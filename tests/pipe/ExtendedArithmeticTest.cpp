#include "pipe/ExtendedArithmetic.h"

#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pipes {
namespace {

using platformtest::expectThrowsWithText;

constexpr char Overflow[] = "Floating point overflow";
constexpr char DivisionByZero[] = "Floating point division by zero";
constexpr char Invalid[] = "Invalid floating point operation";

constexpr long double Infinity = std::numeric_limits<long double>::infinity();
constexpr long double QuietNaN = std::numeric_limits<long double>::quiet_NaN();

TEST(ExtendedArithmetic, storedRoundsToTheNearestDouble) {
  struct Case {
    const char* name;
    long double value;
    double expected;
  };
  const long double halfUlpOfOne = std::ldexp(1.0L, -53);
  const Case cases[] = {
      {"just above a tie rounds up", 1 + halfUlpOfOne + std::ldexp(1.0L, -63),
       1 + std::ldexp(1.0, -52)},
      {"a tie rounds to even", 1 + halfUlpOfOne, 1.0},
      {"just below a tie rounds down", 1 + halfUlpOfOne - std::ldexp(1.0L, -63), 1.0},
      {"negative zero keeps its sign", -0.0L, -0.0},
      {"beyond DBL_MAX but rounding to it", static_cast<long double>(DBL_MAX) +
                                                 std::ldexp(1.0L, 1023 - 53 - 1),
       DBL_MAX},
      {"below the normal range keeps a subnormal", 1e-320L, 1e-320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(stored(c.value)),
              std::bit_cast<std::uint64_t>(c.expected));
  }
}

TEST(ExtendedArithmetic, storedRefusesWhatNoDoubleHolds) {
  struct Case {
    const char* name;
    long double value;
    const char* text;
  };
  const Case cases[] = {
      {"not a number", QuietNaN, Invalid},
      {"negative not a number", -QuietNaN, Invalid},
      {"infinity", Infinity, Overflow},
      {"negative infinity", -Infinity, Overflow},
      {"twice DBL_MAX, finite in long double", 2.0L * DBL_MAX, Overflow},
      {"the largest long double", LDBL_MAX, Overflow},
      {"rounding up past DBL_MAX", static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 1023 - 53),
       Overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectThrowsWithText<FloatingPointError>([&] { stored(c.value); }, c.text);
  }
}

TEST(ExtendedArithmetic, dividedRefusesAZeroDivisorBeforeDividing) {
  struct Case {
    const char* name;
    long double dividend;
    long double divisor;
    const char* text;
  };
  const Case cases[] = {
      {"one by zero", 1, 0, DivisionByZero},
      {"minus one by minus zero", -1, -0.0L, DivisionByZero},
      {"infinity by zero", Infinity, 0, DivisionByZero},
      {"zero by zero", 0, 0, Invalid},
      {"minus zero by zero", -0.0L, 0, Invalid},
      {"not a number by zero", QuietNaN, 0, Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectThrowsWithText<FloatingPointError>([&] { divided(c.dividend, c.divisor); }, c.text);
  }
}

TEST(ExtendedArithmetic, dividedLeavesOtherQuotientsToTheStoredCheck) {
  EXPECT_EQ(divided(10, 4), 2.5L);
  EXPECT_EQ(divided(1, 3), 1.0L / 3);
  expectThrowsWithText<FloatingPointError>([] { stored(divided(0, QuietNaN)); }, Invalid);
  expectThrowsWithText<FloatingPointError>([] { stored(divided(DBL_MAX, 0.5)); }, Overflow);
}

}  // namespace
}  // namespace pipes
