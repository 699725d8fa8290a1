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

// A number in the extended format (long double: 64-bit significand, round to nearest) whose
// every operation throws FloatingPointError when the hardware raises invalid operation,
// division by zero or overflow for it. The operation decides, not the look of its result: an
// infinity or a NaN handed in by the host passes through the operations that raise nothing
// for it (infinity plus one, a quiet NaN times two, infinity over zero).
class Extended {
 public:
  // Exact, so nothing to check.
  Extended(std::int32_t value) : value_(value) {}
  Extended(long double value) : value_(value) {}
  // Widening raises invalid for a signalling NaN only.
  Extended(double value);

  long double value() const { return value_; }

  friend Extended operator+(Extended left, Extended right);
  friend Extended operator-(Extended left, Extended right);
  friend Extended operator*(Extended left, Extended right);
  friend Extended operator/(Extended left, Extended right);

 private:
  long double value_;
};

// The extended values nearest to the sine and cosine of `angle`, the same on every system; an
// infinite or NaN angle is an invalid operation.
SineCosine sineCosine(double angle);

// `value` rounded to the nearest double, where the generator stores it: a finite value beyond
// the range of double overflows there.
double stored(Extended value);

}  // namespace pipes
