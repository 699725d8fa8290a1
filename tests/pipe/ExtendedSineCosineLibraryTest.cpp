#include "pipe/ExtendedSineCosine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace pipes {
namespace {

// Steps of the extended format from `from` to `to`, for values of one sign and binade or
// neighbouring ones.
long double ulpsBetween(long double from, long double to) {
  if (from == to) return 0;
  return (to - from) / std::fabs(std::nextafter(from, to) - from);
}

// glibc's own extended sine and cosine are within an ulp of the true values; so is this one,
// which differs from them only where glibc's are not the nearest.
void expectWithinAnUlpOfTheLibrary(double angle) {
  const SineCosine actual = extendedSineCosine(angle);
  EXPECT_LE(std::fabs(ulpsBetween(std::sin(static_cast<long double>(angle)), actual.sine)), 1)
      << std::hexfloat << angle;
  EXPECT_LE(std::fabs(ulpsBetween(std::cos(static_cast<long double>(angle)), actual.cosine)), 1)
      << std::hexfloat << angle;
}

TEST(ExtendedSineCosineAgainstTheLibrary, staysWithinAnUlpOverTheBendAngles) {
  const long double degToRad = 3.141592654L / 180;
  for (double step : {1e-7, 0.001, 0.1, 1.0, 7.5, 11.25, 33.3, 90.0, 179.9, 1000.0 / 3}) {
    for (int i = 1; i <= 400; ++i) {
      expectWithinAnUlpOfTheLibrary(static_cast<double>(i * step * degToRad));
    }
  }
}

TEST(ExtendedSineCosineAgainstTheLibrary, staysWithinAnUlpOverEveryDouble) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> small(-10, 10);
  constexpr std::uint64_t FiniteMagnitudes = 0x7fefffffffffffff;
  for (int i = 0; i < 20000; ++i) {
    expectWithinAnUlpOfTheLibrary(small(random));
    expectWithinAnUlpOfTheLibrary(std::bit_cast<double>(random() % FiniteMagnitudes));
  }
}

}  // namespace
}  // namespace pipes
