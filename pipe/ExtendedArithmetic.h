#pragma once

#include "pipe/ExtendedSineCosine.h"

#include <cstdint>
#include <stdexcept>

namespace pipes {

// An invalid operation, a division by zero or an overflow in the generator's arithmetic. Its
// text is the one the default error box shows (without the box's final full stop).
class FloatingPointError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

// `value` as the compiler must take it: read from memory at run time, whatever it knows of it,
// so that it cannot work out an operation on it while compiling and spare the hardware's flag.
template <class T>
T atRunTime(T value) {
  __asm__("" : "+m"(value));
  return value;
}

}  // namespace detail

// A number in the extended format (long double: 64-bit significand, round to nearest), with
// the hardware's operations and nothing else: a formula over it is checked as a whole by
// `evaluated`.
class Extended {
 public:
  Extended(std::int32_t value) : value_(detail::atRunTime(value)) {}
  Extended(long double value) : value_(detail::atRunTime(value)) {}
  Extended(double value) : value_(detail::atRunTime(value)) {}

  long double value() const { return value_; }

  friend Extended operator+(Extended left, Extended right) {
    return Result{left.value_ + right.value_};
  }
  friend Extended operator-(Extended left, Extended right) {
    return Result{left.value_ - right.value_};
  }
  friend Extended operator*(Extended left, Extended right) {
    return Result{left.value_ * right.value_};
  }
  friend Extended operator/(Extended left, Extended right) {
    return Result{left.value_ / right.value_};
  }

 private:
  // An operation's result, made at run time from operands that were.
  struct Result {
    long double value;
  };
  Extended(Result result) : value_(result.value) {}

  long double value_;
};

// The same number whose every operation throws FloatingPointError when the hardware raises
// invalid operation, division by zero or overflow for it. The operation decides, not the look of
// its result: an infinity or a NaN handed in by the host passes through the operations that
// raise nothing for it (infinity plus one, a quiet NaN times two, infinity over zero).
class CheckedExtended {
 public:
  // Exact, so nothing to check.
  CheckedExtended(std::int32_t value) : value_(value) {}
  CheckedExtended(long double value) : value_(value) {}
  // Widening raises invalid for a signalling NaN only.
  CheckedExtended(double value);

  long double value() const { return value_; }

  friend CheckedExtended operator+(CheckedExtended left, CheckedExtended right);
  friend CheckedExtended operator-(CheckedExtended left, CheckedExtended right);
  friend CheckedExtended operator*(CheckedExtended left, CheckedExtended right);
  friend CheckedExtended operator/(CheckedExtended left, CheckedExtended right);

 private:
  long double value_;
};

// `value` rounded to the nearest double, where the generator stores it.
inline double stored(Extended value) { return static_cast<double>(value.value()); }
// The same, throwing when a finite value beyond the range of double overflows there.
double stored(CheckedExtended value);

namespace detail {

// The x87 status word's invalid operation, division by zero and overflow flags. Every
// operation of a formula (widening a double, the four operations, rounding to double) is an
// x87 instruction, so these are all the flags a formula can raise.
constexpr std::uint16_t RaisedFaultBits = 0x01 | 0x04 | 0x08;

// The x87 status word, read once `inputs` are complete in memory and before anything after is
// read from it. The C library's flag functions save and load the unit's whole environment
// instead, many times as long.
template <class Inputs>
std::uint16_t x87StatusAt(const Inputs& inputs) {
  std::uint16_t status = 0;
  __asm__ volatile("fnstsw %0" : "=a"(status) : "g"(&inputs) : "memory");
  return status;
}

// Clears the fault flags if one is raised; clearing costs three times as long as reading, and
// the flags are mostly clear. The captures of `formula` are handed to the instruction as read
// and the memory as changed, so that none of the formula's inputs is read before.
template <class Formula>
void clearFaultsBefore(const Formula& formula) {
  if ((x87StatusAt(formula) & RaisedFaultBits) == 0) return;
  __asm__ volatile("fnclex" : : "g"(&formula) : "memory");
}

// `result` is handed to the instruction as read, so that it is complete when the flags are read.
template <class Result>
bool hasRaisedFaultAfter(const Result& result) {
  return (x87StatusAt(result) & RaisedFaultBits) != 0;
}

}  // namespace detail

// The result of `formula`, a callable that takes a number type's value as a tag and computes
// with that type: `[&]<class Number>(Number) { return stored(Number{a} * b); }`. The formula is
// worked out with plain operations, with the sticky flags clear before it and tested once
// after it; only when one was raised is it worked out again with every operation checked, so
// that the error is the one the first faulting operation gives. A formula makes no host call, so working it
// out twice changes nothing else.
template <class Formula>
auto evaluated(const Formula& formula) {
  detail::clearFaultsBefore(formula);
  const auto result = formula(Extended{0});
  if (!detail::hasRaisedFaultAfter(result)) return result;
  return formula(CheckedExtended{0});
}

// The extended values nearest to the sine and cosine of `angle`, the same on every system. An
// infinite angle is an invalid operation; a quiet NaN passes through as NaNs, as through the
// other operations.
SineCosine sineCosine(double angle);

// Sets the x87 unit to what the generator's arithmetic means by the extended format, a 64-bit
// significand and rounding to nearest, for the life of the object, and puts the caller's
// control word back after. A thread is not to be trusted with it: one made by CreateThread
// starts at 53 bits, and at 53 bits a third of the runs give other levels.
class ExtendedPrecisionScope {
 public:
  ExtendedPrecisionScope();
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;
  ~ExtendedPrecisionScope();

 private:
  std::uint16_t callersControlWord_ = 0;
};

}  // namespace pipes
