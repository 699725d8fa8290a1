#include "platform/DecimalToExtended.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace platform {
namespace {

// glibc's strtold rounds correctly to nearest, ties to even, and reports ERANGE outside the
// normal range, with an infinity above it: on random texts the two agree everywhere, but that
// below the normal range our conversion gives zero where strtold gives a subnormal.
TEST(DecimalToExtendedAgainstTheLibrary, agreesWithStrtoldOnRandomTexts) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> digitCount(1, 40);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-4990, 4960);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int count = digitCount(random);
    for (int d = 0; d < count; ++d) text.push_back(static_cast<char>('0' + digit(random)));
    if (i % 2 == 0) text.insert(text.begin() + digit(random) % count, '.');
    text += "e" + std::to_string(i % 4 == 0 ? exponent(random) : exponent(random) / 100);
    SCOPED_TRACE(text);

    errno = 0;
    char* end = nullptr;
    const long double expected = std::strtold(text.c_str(), &end);
    const bool isBelowTheRange = errno == ERANGE && std::fabs(expected) < LDBL_MIN;
    const std::optional<long double> actual = extendedFromText(text);
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(*actual, isBelowTheRange ? 0.0L : expected)
        << std::hexfloat << *actual << " " << expected;
  }
}

}  // namespace
}  // namespace platform
