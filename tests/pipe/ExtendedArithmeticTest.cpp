/*
 * Checks the extended-precision arithmetic: rounding to double, the error raised for each kind of
 * floating-point fault, and the precision setting it runs under. A formula is handed to
 * evaluated() as a lambda over the number type E, so the same formula can be worked out with
 * different types. Extended results leave a formula through value(), doubles through stored(). The
 * tests cover single operations, formulas with two faults, infinities and NaNs that must pass
 * quietly, and flags that were up beforehand.
 */
#include "pipe/ExtendedArithmetic.h"

#include "tests/support/DoublePrecisionX87.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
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
constexpr double SignallingNaN = std::numeric_limits<double>::signaling_NaN();

double storedOf(long double value) {
  // The lambda's parameter serves only to tell it the type E; its value is not used.
  return evaluated([&]<class E>(E) { return stored(E{value}); });
}

TEST(ExtendedArithmetic, storedRoundsToTheNearestDouble) {
  struct Case {
    const char* name;
    long double value;
    double expected;
  };
  // Doubles next above 1 are 2^-52 apart, so 2^-53 is exactly half a step. The 2^-63 in the cases
  // is the last bit of a 64-bit significand at 1, the smallest nudge off the tie.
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
    // Compared as bits so that a lost sign on zero shows.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(storedOf(c.value)),
              std::bit_cast<std::uint64_t>(c.expected));
  }
}

TEST(ExtendedArithmetic, storedOverflowsForAFiniteValueNoDoubleHolds) {
  struct Case {
    const char* name;
    long double value;
  };
  // Near DBL_MAX doubles are 2^971 apart. Adding 2^970, half a step, is a tie that rounds up to
  // 2^1024 and overflows, whereas the 2^969 in the test above rounds back to DBL_MAX.
  const Case cases[] = {
      {"twice DBL_MAX", 2.0L * DBL_MAX},
      {"the largest long double", -LDBL_MAX},
      {"rounding up past DBL_MAX", static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 1023 - 53)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectThrowsWithText<FloatingPointError>([&] { storedOf(c.value); }, Overflow);
  }
}

enum class Operation { Plus, Minus, Times, Over };

template <class E>
E applied(Operation operation, E left, E right) {
  switch (operation) {
    case Operation::Plus: return left + right;
    case Operation::Minus: return left - right;
    case Operation::Times: return left * right;
    case Operation::Over: return left / right;
  }
  return left;
}

// Each operation raises on its own, checked as it is carried out, and inside a formula that is
// checked as a whole. The operands are known to the compiler here; the operations must still
// be carried out at run time, inside their test.
TEST(ExtendedArithmetic, eachOperationRaisesWhatTheHardwareRaisesForIt) {
  struct Case {
    const char* name;
    long double left;
    Operation operation;
    long double right;
    const char* text;
  };
  const Case cases[] = {
      {"one over zero", 1.0L, Operation::Over, 0.0L, DivisionByZero},
      {"minus one over minus zero", -1.0L, Operation::Over, -0.0L, DivisionByZero},
      {"zero over zero", 0.0L, Operation::Over, 0.0L, Invalid},
      {"infinity over infinity", Infinity, Operation::Over, Infinity, Invalid},
      {"infinity minus infinity", Infinity, Operation::Minus, Infinity, Invalid},
      {"infinity plus minus infinity", Infinity, Operation::Plus, -Infinity, Invalid},
      {"zero times infinity", 0.0L, Operation::Times, Infinity, Invalid},
      {"a product past the extended range", LDBL_MAX, Operation::Times, 2.0L, Overflow},
      {"a sum past the extended range", LDBL_MAX, Operation::Plus, LDBL_MAX, Overflow},
      {"a difference past the extended range", -LDBL_MAX, Operation::Minus, LDBL_MAX, Overflow},
      {"a quotient past the extended range", LDBL_MAX, Operation::Over, 0.5L, Overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With CheckedExtended the operation itself throws, so the result need not be read; the
    // formula below is judged as a whole.
    expectThrowsWithText<FloatingPointError>(
        [&] { applied<CheckedExtended>(c.operation, c.left, c.right); }, c.text);
    expectThrowsWithText<FloatingPointError>(
        [&] {
          evaluated([&]<class E>(E) { return applied<E>(c.operation, c.left, c.right).value(); });
        },
        c.text);
  }
  // No operation is needed here: turning a signalling NaN from double into extended already raises
  // the invalid flag.
  expectThrowsWithText<FloatingPointError>([] { CheckedExtended{SignallingNaN}; }, Invalid);
  expectThrowsWithText<FloatingPointError>(
      [] { evaluated([]<class E>(E) { return E{SignallingNaN}.value(); }); }, Invalid);
  for (double angle : {std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(angle);
    expectThrowsWithText<FloatingPointError>([&] { sineCosine(angle); }, Invalid);
  }
}

// The flags are sticky: a formula that raises two learns which came first by being worked out
// again operation by operation. The order of the checks in one test would give the other text.
TEST(ExtendedArithmetic, aFormulaWithTwoFaultsFailsWithTheFirstOnesText) {
  // Each formula leaves more than one flag up, and flags carry no order. The expected text is that
  // of the step carried out first.
  struct Case {
    const char* name;
    long double (*formula)(long double);
    const char* text;
  };
  // The operand is zero; each step is sequenced after the one before.
  const Case cases[] = {
      {"a division by zero, then infinity minus infinity",
       [](long double zero) {
         return evaluated([&]<class E>(E) {
           // 1 / 0 gives an infinity and raises division by zero; the subtraction then raises
           // invalid.
           const E infinite = E{1} / E{zero};
           return (infinite - infinite).value();
         });
       },
       DivisionByZero},
      {"an overflow, then infinity minus infinity",
       [](long double zero) {
         return evaluated([&]<class E>(E) {
           // Held in a variable so that the overflow is complete before the next operation starts.
           // Written as one expression, the operands of the later operation could be worked out in
           // either order.
           const E huge = E{LDBL_MAX} * E{2};
           return ((huge - huge) + E{zero}).value();
         });
       },
       Overflow},
      {"an overflow, then a division by zero",
       [](long double zero) {
         return evaluated([&]<class E>(E) {
           const E huge = E{LDBL_MAX} * E{2};
           return (huge + E{1} / E{zero}).value();
         });
       },
       Overflow},
      {"an invalid operation, then an overflow when stored",
       [](long double zero) {
         // The cast is there because stored() gives a double, while the formulas in the table
         // return long double.
         return static_cast<long double>(evaluated([&]<class E>(E) {
           const E invalid = E{zero} * E{Infinity};
           return stored(invalid + E{LDBL_MAX});
         }));
       },
       Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectThrowsWithText<FloatingPointError>([&] { c.formula(0.0L); }, c.text);
  }
}

TEST(ExtendedArithmetic, infinitiesAndQuietNaNsPassThroughWhatRaisesNothing) {
  struct Case {
    const char* name;
    long double left;
    Operation operation;
    long double right;
    long double expected;
  };
  // Infinity over zero is an exact infinity and raises no division by zero, unlike a finite number
  // over zero. A quiet NaN goes through each operation without raising invalid.
  const Case cases[] = {
      {"infinity plus one", Infinity, Operation::Plus, 1, Infinity},
      {"infinity times minus two", Infinity, Operation::Times, -2, -Infinity},
      {"infinity over zero", Infinity, Operation::Over, 0, Infinity},
      {"one over infinity", 1, Operation::Over, Infinity, 0.0L},
      {"a quiet NaN times two", QuietNaN, Operation::Times, 2, QuietNaN},
      {"a quiet NaN over zero", QuietNaN, Operation::Over, 0, QuietNaN},
      {"a quiet NaN minus infinity", QuietNaN, Operation::Minus, Infinity, QuietNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long double result = evaluated(
        [&]<class E>(E) { return applied<E>(c.operation, c.left, c.right).value(); });
    // A NaN equals nothing, itself included, so it needs a test of its own.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(result)) << result;
    } else {
      EXPECT_EQ(result, c.expected);
    }
  }
  const SineCosine turn = sineCosine(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(turn.sine));
  EXPECT_TRUE(std::isnan(turn.cosine));
  EXPECT_TRUE(std::isnan(
      evaluated([]<class E>(E) { return E{std::numeric_limits<double>::quiet_NaN()}.value(); })));
  EXPECT_TRUE(std::isnan(storedOf(QuietNaN)));
  EXPECT_EQ(storedOf(Infinity), std::numeric_limits<double>::infinity());
}

TEST(ExtendedArithmetic, theTurnOfAnOrdinaryAngleRaisesNothing) {
  const SineCosine turn = sineCosine(1.0);
  // Doubles between 0.5 and 1 are about 1.1e-16 apart, so a bound of 1e-18 asks for more than
  // double precision.
  EXPECT_LE(std::fabs(turn.cosine - std::cos(1.0L)), 1e-18L);
  EXPECT_LE(std::fabs(turn.sine - std::sin(1.0L)), 1e-18L);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(storedOf(sineCosine(-0.0).sine)),
            std::bit_cast<std::uint64_t>(-0.0));
}

TEST(ExtendedArithmetic, flagsRaisedBeforeAFormulaAreNotItsOwn) {
  // All three flags that lead to an error are up before the formula starts, yet 10 / 4 is exact
  // and must come out as 2.5.
  std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  EXPECT_EQ(evaluated([]<class E>(E) { return stored(E{10} / E{4}); }), 2.5);
  // Leaves no raised flags behind for the tests that follow.
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(ExtendedArithmetic, operationsKeepTheExtendedResult) {
  EXPECT_EQ((Extended{1} / Extended{3}).value(), 1.0L / 3);
  EXPECT_EQ((CheckedExtended{1} / CheckedExtended{3}).value(), 1.0L / 3);
  // 0.3 - 3 * 0.1 is -2^-55 with the product kept in extended precision.
  EXPECT_EQ(evaluated([]<class E>(E) { return stored(E{0.3} - E{3} * E{0.1}); }), -0x1p-55);
}

// 1/3 at 64 bits rounded to nearest, and what a thread at 53 bits rounding upwards makes of it.
long double oneThird() {
  // Volatile operands force the division to run under the precision and rounding in force at the
  // call, where a constant could be folded beforehand.
  const volatile long double one = 1, three = 3;
  return one / three;
}

TEST(ExtendedArithmetic, precisionScopeComputesAt64BitsToNearestAndRestoresTheCallers) {
  // In binary 1/3 repeats 01 without end; at 64 bits the last hexadecimal digit is rounded up from
  // a to b.
  constexpr long double Nearest64 = 0xaaaaaaaaaaaaaaabp-65L;
  const int callersRounding = std::fegetround();
  {
    // Sets up a caller with both settings off, 53 bits and rounding upwards, so the scope has to
    // correct each of them.
    testsupport::DoublePrecisionX87 lowered;
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const long double before = oneThird();
    EXPECT_NE(before, Nearest64);
    {
      const ExtendedPrecisionScope precision;
      EXPECT_EQ(oneThird(), Nearest64);
    }
    // The scope must return to the caller's settings, not to the defaults, so the earlier result
    // has to come back.
    EXPECT_EQ(oneThird(), before);
    // The rounding mode was changed by hand above, so it is put back by hand before the block
    // ends.
    std::fesetround(callersRounding);
  }
  EXPECT_EQ(oneThird(), Nearest64);
}

}  // namespace
}  // namespace pipes
