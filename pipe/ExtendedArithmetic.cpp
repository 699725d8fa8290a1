#include "pipe/ExtendedArithmetic.h"

#include <cmath>

namespace pipes {
namespace {

constexpr char OverflowText[] = "Floating point overflow";
constexpr char DivisionByZeroText[] = "Floating point division by zero";
constexpr char InvalidOperationText[] = "Invalid floating point operation";

}  // namespace

double stored(long double value) {
  if (std::isnan(value)) throw FloatingPointError(InvalidOperationText);
  const double rounded = static_cast<double>(value);
  if (std::isinf(rounded)) throw FloatingPointError(OverflowText);
  return rounded;
}

long double divided(long double dividend, long double divisor) {
  if (divisor != 0) return dividend / divisor;
  if (dividend == 0 || std::isnan(dividend)) throw FloatingPointError(InvalidOperationText);
  throw FloatingPointError(DivisionByZeroText);
}

}  // namespace pipes
