#include "pipe/ExtendedArithmetic.h"

#include <cfenv>

namespace pipes {
namespace {

constexpr char OverflowText[] = "Floating point overflow";
constexpr char DivisionByZeroText[] = "Floating point division by zero";
constexpr char InvalidOperationText[] = "Invalid floating point operation";

constexpr int CheckedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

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

// The C libraries' long double cosine and sine differ from one system to the next in their
// last bits (for a bend of 90 degrees, already in the eleventh digit of c) and in the flags
// they raise, so the x87 instructions are used directly: the same on every system the tool is
// built for. An argument of 2^63 or more, which they leave as it is, is first reduced by 2 pi.
// The clobbered st(1) gives the reduction its second stack slot.
#define KESTROW_X87_TRIGONOMETRY(instruction)  \
  instruction "\n\t"                           \
  "fnstsw %%ax\n\t"                            \
  "testw $0x400, %%ax\n\t"                     \
  "jz 3f\n\t"                                  \
  "fldpi\n\t"                                  \
  "fadd %%st(0)\n\t"                           \
  "fxch %%st(1)\n"                             \
  "2: fprem1\n\t"                              \
  "fnstsw %%ax\n\t"                            \
  "testw $0x400, %%ax\n\t"                     \
  "jnz 2b\n\t"                                 \
  "fstp %%st(1)\n\t"                           \
  instruction "\n"                             \
  "3:"

long double x87Cosine(long double x) {
  long double result;
  asm(KESTROW_X87_TRIGONOMETRY("fcos") : "=t"(result) : "0"(x) : "ax", "cc", "st(1)");
  return result;
}

long double x87Sine(long double x) {
  long double result;
  asm(KESTROW_X87_TRIGONOMETRY("fsin") : "=t"(result) : "0"(x) : "ax", "cc", "st(1)");
  return result;
}

#undef KESTROW_X87_TRIGONOMETRY

}  // namespace

Extended::Extended(double value)
    : value_(checkedUnary<long double>([](double x) -> long double { return x; }, value)) {}

Extended operator+(Extended left, Extended right) {
  return checkedBinary([](long double x, long double y) { return x + y; }, left.value_,
                       right.value_);
}

Extended operator-(Extended left, Extended right) {
  return checkedBinary([](long double x, long double y) { return x - y; }, left.value_,
                       right.value_);
}

Extended operator*(Extended left, Extended right) {
  return checkedBinary([](long double x, long double y) { return x * y; }, left.value_,
                       right.value_);
}

Extended operator/(Extended left, Extended right) {
  return checkedBinary([](long double x, long double y) { return x / y; }, left.value_,
                       right.value_);
}

Extended cosine(Extended angle) {
  return checkedUnary<long double>(x87Cosine, angle.value());
}

Extended sine(Extended angle) {
  return checkedUnary<long double>(x87Sine, angle.value());
}

double stored(Extended value) {
  return checkedUnary<double>([](long double x) { return static_cast<double>(x); },
                              value.value());
}

}  // namespace pipes
