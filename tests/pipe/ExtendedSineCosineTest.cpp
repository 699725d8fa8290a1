/*
 * Checks extendedSineCosine against reference values held in Table, bit for bit. The same rows run
 * three times: on the thread as it stands, with the x87 unit lowered to 53 bits, and with the
 * floating-point exception flags watched. The table holds no zero, infinity or NaN, so those
 * inputs have tests of their own, where the sign of the result or the raised flag matters more
 * than its value. A new row in Table is therefore picked up by three tests at once.
 */
#include "pipe/ExtendedSineCosine.h"

#include "tests/support/DoublePrecisionX87.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace pipes {
namespace {

// One row: an angle and the results it must give. The angle is written in hexadecimal so that it
// is exactly the intended double, and the results carry the full 64-bit significand of the
// extended format as an integer times a power of two. For example 0x8000000000000000p-63L is 2^63
// * 2^-63 = 1, and the sine of 2^-33 is 0x8000000000000000p-96L, which is 2^-33 again, because
// x^3/6 is too small to change the last bit.
struct Expected {
  double angle;
  long double sine;
  long double cosine;
};

// The true sine and cosine rounded to the extended format, worked out at 400 bits: tiny and
// subnormal angles, both sides of pi/4, the doubles nearest multiples of pi/2 (the nearest of
// all, at 2^849, has a cosine near 2^-61), the largest double, negative and random angles.
const Expected Table[] = {
      {0x1.56e1fc2f8f359p-997, 0xab70fe17c79ac800p-1060L, 0x8000000000000000p-63L},
      {0x0.0000000000001p-1022, 0x8000000000000000p-1137L, 0x8000000000000000p-63L},
      {0x1.0000000000000p-33, 0x8000000000000000p-96L, 0x8000000000000000p-63L},
      {0x1.4f8b588e368f1p-17, 0xa7c5ac470f4512ebp-80L, 0xffffffffc906404cp-64L},
      {0x1.0000000000000p-2, 0xfd5776a798abb5d4p-66L, 0xf80aa4fbef750ba8p-64L},
      {0x1.921fb54442d18p-1, 0xb504f333f9de62f5p-64L, 0xb504f333f9de6614p-64L},
      {0x1.921fb54442d19p-1, 0xb504f333f9de689dp-64L, 0xb504f333f9de606cp-64L},
      {0x1.0000000000000p+0, 0xd76aa47848677021p-64L, 0x8a51407da8345c92p-64L},
      {0x1.921fb54442d18p+0, 0x8000000000000000p-63L, 0x8d313198a2e03707p-117L},
      {0x1.921fb54442d18p+1, 0x8d313198a2e03707p-116L, -0x8000000000000000p-63L},
      {0x1.8000000000000p+1, 0x9081c36db6aada79p-66L, -0xfd7025f42f2e9308p-64L},
      {0x1.921fb54442d18p+2, -0x8d313198a2e03707p-115L, 0x8000000000000000p-63L},
      {0x1.4000000000000p+3, -0x8b44f7af9a7a92cep-64L, -0xd6cd64486358f905p-64L},
      {0x1.9000000000000p+6, -0x81a12dbc626dc038p-64L, 0xdcc0edfb32fefb20p-64L},
      {0x1.6300000000000p+8, -0xfcde8183e8ef14edp-79L, -0xfffffffe0c725f3dp-64L},
      {0x1.979c000000000p+16, -0xb8cd23e9fdd7fe96p-80L, -0xffffffffbd4c3bffp-64L},
      {0x1.e848000000000p+19, -0xb332592b46c33a4dp-65L, 0xefcefcc836996357p-64L},
      {0x1.0f0cf064dd592p+73, -0xda29d5bb5f9cb87dp-64L, 0x85f167780e479c9ap-64L},
      {0x1.6ac5b262ca1ffp+849, 0x8000000000000000p-63L, -0x8a5739735d1177a3p-124L},
      {0x1.fffffffffffffp+1023, 0xa297e4c59a74b5b1p-71L, -0xffff31767d5ba9e0p-64L},
      {-0x1.0000000000000p+0, -0xd76aa47848677021p-64L, 0x8a51407da8345c92p-64L},
      {-0x1.8000000000000p+1, -0x9081c36db6aada79p-66L, -0xfd7025f42f2e9308p-64L},
      {-0x1.9000000000000p+6, 0x81a12dbc626dc038p-64L, 0xdcc0edfb32fefb20p-64L},
      {-0x1.3bb1124bad9c0p+1, -0xa00621480c4d34e3p-64L, -0xc7d21d75143a1be4p-64L},
      {-0x1.38d6d1e3c79efp+2, 0xfc0ec6d350ea7812p-64L, 0xb303eb788d059358p-66L},
      {0x1.0e797dcad0efcp+1, 0xdb459d28541af79ep-64L, -0x841ed7b9d3eb597cp-64L},
      {-0x1.7f18dab4046c8p+2, 0x95fb5bc23080fd66p-65L, 0xf4c51fa327d75d1bp-64L},
      {0x1.0133c3d4572c0p-1, 0xf6852e0ca1aabc8ep-65L, 0xe05f512deb836654p-64L},
      {-0x1.e15ef4bae9358p+0, -0xf3d4f257716814d3p-64L, -0x9bf992e3c34f4ee0p-65L},
};

// Equality of values is as strict as equality of bits here, because no expected value is zero or
// NaN.
TEST(ExtendedSineCosine, givesTheNearestExtendedValuesBitForBit) {
  for (const Expected& expected : Table) {
    // The hexadecimal form matches the way the table writes its angles, so a failing row can be
    // found by searching for the printed text.
    SCOPED_TRACE(testing::Message() << std::hexfloat << expected.angle);
    const SineCosine actual = extendedSineCosine(expected.angle);
    EXPECT_EQ(actual.sine, expected.sine);
    EXPECT_EQ(actual.cosine, expected.cosine);
  }
}

// A result rounded to 53 bits loses the low 11 bits of its significand. The sine of 1 ends in 7021
// in hexadecimal, with bits set among those 11, so it can only match if the function does not
// depend on the precision its caller has set.
TEST(ExtendedSineCosine, givesTheSameBitsOnAThreadThatComputesAt53Bits) {
  for (const Expected& expected : Table) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << expected.angle);
    // Declared outside the block so that the result outlives `lowered`; the comparisons then run
    // after the lowered setting's scope has ended.
    SineCosine actual;
    {
      testsupport::DoublePrecisionX87 lowered;
      actual = extendedSineCosine(expected.angle);
    }
    EXPECT_EQ(actual.sine, expected.sine);
    EXPECT_EQ(actual.cosine, expected.cosine);
  }
}

// Zero needs its own test because 0.0 == -0.0: the comparison with 0 would pass for either sign,
// so the sign bit is compared separately. The cosine is 1 for both.
TEST(ExtendedSineCosine, keepsTheSignOfZero) {
  for (double zero : {0.0, -0.0}) {
    const SineCosine actual = extendedSineCosine(zero);
    EXPECT_EQ(std::signbit(actual.sine), std::signbit(zero));
    EXPECT_EQ(actual.sine, 0);
    EXPECT_EQ(actual.cosine, 1);
  }
}

// As the standard has it for sine and cosine: an infinity is an invalid operation, a quiet NaN
// passes through raising nothing.
TEST(ExtendedSineCosine, givesNaNsRaisingInvalidForAnInfiniteAngleOnly) {
  const struct {
    double angle;
    bool isInvalid;
  } cases[] = {
      {std::numeric_limits<double>::infinity(), true},
      {-std::numeric_limits<double>::infinity(), true},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {-std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    // The flags are sticky. Without this, the invalid flag raised by the two infinities would
    // still be set when the quiet NaNs, which must raise nothing, are checked.
    std::feclearexcept(FE_ALL_EXCEPT);
    const SineCosine actual = extendedSineCosine(c.angle);
    // A NaN is unequal even to itself, so isnan is used in place of a comparison.
    EXPECT_TRUE(std::isnan(actual.sine));
    EXPECT_TRUE(std::isnan(actual.cosine));
    // fetestexcept gives a bit mask, not a bool, hence the comparison with 0 before matching it
    // with isInvalid.
    EXPECT_EQ(std::fetestexcept(FE_INVALID) != 0, c.isInvalid);
  }
}

// Inexact is deliberately not among the tested flags, since rounding a sine or cosine normally
// raises it. The table reaches from the smallest subnormal to the largest double, so an overflow
// in an intermediate step would show here even if the final value were right.
TEST(ExtendedSineCosine, raisesNoErrorFlagForAFiniteAngle) {
  for (const Expected& expected : Table) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << expected.angle);
    std::feclearexcept(FE_ALL_EXCEPT);
    // The result is dropped, as only the flags left behind matter.
    extendedSineCosine(expected.angle);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
  }
}

}  // namespace
}  // namespace pipes
