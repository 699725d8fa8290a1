#include "pipe/ExtendedArithmetic.h"

#include <cfenv>

namespace pipes {
namespace {

constexpr char OverflowText[] = "Floating point overflow";
constexpr char DivisionByZeroText[] = "Floating point division by zero";
constexpr char InvalidOperationText[] = "Invalid floating point operation";

constexpr int CheckedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The x87 control word's precision control (64-bit significand: both bits set) and rounding
// control (to nearest: both bits clear).
constexpr std::uint16_t PrecisionBits = 0x300;
constexpr std::uint16_t RoundingBits = 0xc00;
constexpr std::uint16_t SixtyFourBitPrecision = 0x300;

std::uint16_t x87ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void setX87ControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// One operation raises at most one of the three.
void throwForRaisedFlags() {
  const int raised = std::fetestexcept(CheckedFlags);
  if (raised & FE_INVALID) throw FloatingPointError(InvalidOperationText);
  if (raised & FE_DIVBYZERO) throw FloatingPointError(DivisionByZeroText);
  if (raised & FE_OVERFLOW) throw FloatingPointError(OverflowText);
}

// The operands go through volatile copies written before the flags are cleared and read
// after, and the result through one written before the flags are tested: the compiler can
// then neither move the operation out of that window nor work it out at compile time. GCC
// ignores the FENV_ACCESS pragma, so this is what keeps the test sound in every build.
template <class To, class From, class Operation>
To checkedUnary(Operation operation, From operand) {
  const volatile From input = operand;
  std::feclearexcept(CheckedFlags);
  const volatile To result = operation(input);
  throwForRaisedFlags();
  return result;
}

template <class Operation>
long double checkedBinary(Operation operation, long double left, long double right) {
  const volatile long double first = left;
  const volatile long double second = right;
  std::feclearexcept(CheckedFlags);
  const volatile long double result = operation(first, second);
  throwForRaisedFlags();
  return result;
}

}  // namespace

CheckedExtended::CheckedExtended(double value)
    : value_(checkedUnary<long double>([](double x) -> long double { return x; }, value)) {}

CheckedExtended operator+(CheckedExtended left, CheckedExtended right) {
  return checkedBinary([](long double x, long double y) { return x + y; }, left.value_,
                       right.value_);
}

CheckedExtended operator-(CheckedExtended left, CheckedExtended right) {
  return checkedBinary([](long double x, long double y) { return x - y; }, left.value_,
                       right.value_);
}

CheckedExtended operator*(CheckedExtended left, CheckedExtended right) {
  return checkedBinary([](long double x, long double y) { return x * y; }, left.value_,
                       right.value_);
}

CheckedExtended operator/(CheckedExtended left, CheckedExtended right) {
  return checkedBinary([](long double x, long double y) { return x / y; }, left.value_,
                       right.value_);
}

double stored(CheckedExtended value) {
  return checkedUnary<double>([](long double x) { return static_cast<double>(x); },
                              value.value());
}

SineCosine sineCosine(double angle) {
  const volatile double input = angle;
  std::feclearexcept(CheckedFlags);
  const SineCosine result = extendedSineCosine(input);
  throwForRaisedFlags();
  return result;
}

ExtendedPrecisionScope::ExtendedPrecisionScope() : callersControlWord_(x87ControlWord()) {
  const auto word = static_cast<std::uint16_t>(
      (callersControlWord_ & ~(PrecisionBits | RoundingBits)) | SixtyFourBitPrecision);
  setX87ControlWord(word);
}

ExtendedPrecisionScope::~ExtendedPrecisionScope() { setX87ControlWord(callersControlWord_); }

}  // namespace pipes
