#include "pipe/ExtendedArithmetic.h"

#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace pipes {
namespace {

using platformtest::expectThrowsWithText;

constexpr char Overflow[] = "Floating point overflow";
constexpr char DivisionByZero[] = "Floating point division by zero";
constexpr char Invalid[] = "Invalid floating point operation";

constexpr long double Infinity = std::numeric_limits<long double>::infinity();
constexpr long double QuietNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr double SignallingNaN = std::numeric_limits<double>::signaling_NaN();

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
      {"an infinity stays one", -Infinity, -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(stored(c.value)),
              std::bit_cast<std::uint64_t>(c.expected));
  }
}

TEST(ExtendedArithmetic, storedOverflowsForAFiniteValueNoDoubleHolds) {
  struct Case {
    const char* name;
    long double value;
  };
  const Case cases[] = {
      {"twice DBL_MAX", 2.0L * DBL_MAX},
      {"the largest long double", -LDBL_MAX},
      {"rounding up past DBL_MAX", static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 1023 - 53)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectThrowsWithText<FloatingPointError>([&] { stored(c.value); }, Overflow);
  }
}

// The operands are long doubles known to the compiler here; the operations must still be
// carried out at run time, inside their own flag test.
TEST(ExtendedArithmetic, eachOperationRaisesWhatTheHardwareRaisesForIt) {
  struct Case {
    const char* name;
    std::function<Extended()> operation;
    const char* text;
  };
  const Extended zero = 0.0L, one = 1.0L, infinity = Infinity, largest = LDBL_MAX;
  const Case cases[] = {
      {"one over zero", [&] { return one / zero; }, DivisionByZero},
      {"minus one over minus zero", [&] { return Extended{-1.0L} / Extended{-0.0L}; },
       DivisionByZero},
      {"zero over zero", [&] { return zero / zero; }, Invalid},
      {"infinity over infinity", [&] { return infinity / infinity; }, Invalid},
      {"infinity minus infinity", [&] { return infinity - infinity; }, Invalid},
      {"infinity plus minus infinity", [&] { return infinity + Extended{-Infinity}; }, Invalid},
      {"zero times infinity", [&] { return zero * infinity; }, Invalid},
      {"a product past the extended range", [&] { return largest * Extended{2}; }, Overflow},
      {"a sum past the extended range", [&] { return largest + largest; }, Overflow},
      {"a difference past the extended range", [&] { return Extended{-LDBL_MAX} - largest; },
       Overflow},
      {"a quotient past the extended range", [&] { return largest / Extended{0.5L}; }, Overflow},
      {"the turn of an infinite angle", [] { return Extended{sineCosine(Infinity).cosine}; },
       Invalid},
      {"the turn of minus infinity", [] { return Extended{sineCosine(-Infinity).sine}; },
       Invalid},
      {"widening a signalling NaN", [] { return Extended{SignallingNaN}; }, Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectThrowsWithText<FloatingPointError>([&] { c.operation(); }, c.text);
  }
}

TEST(ExtendedArithmetic, infinitiesAndQuietNaNsPassThroughWhatRaisesNothing) {
  struct Case {
    const char* name;
    std::function<Extended()> operation;
    long double expected;
  };
  const Extended zero = 0.0L, infinity = Infinity, nan = QuietNaN;
  const Case cases[] = {
      {"infinity plus one", [&] { return infinity + Extended{1}; }, Infinity},
      {"infinity times minus two", [&] { return infinity * Extended{-2}; }, -Infinity},
      {"infinity over zero", [&] { return infinity / zero; }, Infinity},
      {"one over infinity", [&] { return Extended{1} / infinity; }, 0.0L},
      {"a quiet NaN times two", [&] { return nan * Extended{2}; }, QuietNaN},
      {"a quiet NaN over zero", [&] { return nan / zero; }, QuietNaN},
      {"a quiet NaN minus infinity", [&] { return nan - infinity; }, QuietNaN},
      {"the cosine of a quiet NaN",
       [] { return Extended{sineCosine(std::numeric_limits<double>::quiet_NaN()).cosine}; },
       QuietNaN},
      {"widening a quiet NaN", [] { return Extended{std::numeric_limits<double>::quiet_NaN()}; },
       QuietNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long double result = c.operation().value();
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(result)) << result;
    } else {
      EXPECT_EQ(result, c.expected);
    }
  }
  EXPECT_TRUE(std::isnan(stored(nan)));
  EXPECT_EQ(stored(infinity), std::numeric_limits<double>::infinity());
}

TEST(ExtendedArithmetic, theTurnOfAnOrdinaryAngleRaisesNothing) {
  const SineCosine turn = sineCosine(1.0);
  EXPECT_LE(std::fabs(turn.cosine - std::cos(1.0L)), 1e-18L);
  EXPECT_LE(std::fabs(turn.sine - std::sin(1.0L)), 1e-18L);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(stored(sineCosine(-0.0).sine)),
            std::bit_cast<std::uint64_t>(-0.0));
}

TEST(ExtendedArithmetic, flagsRaisedBeforeAnOperationAreNotItsOwn) {
  std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  EXPECT_EQ(stored(Extended{10} / Extended{4}), 2.5);
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(ExtendedArithmetic, operationsKeepTheExtendedResult) {
  EXPECT_EQ((Extended{1} / Extended{3}).value(), 1.0L / 3);
  // 0.3 - 3 * 0.1 is -2^-55 with the product kept in extended precision.
  EXPECT_EQ(stored(Extended{0.3} - Extended{3} * Extended{0.1}), -0x1p-55);
}

}  // namespace
}  // namespace pipes
