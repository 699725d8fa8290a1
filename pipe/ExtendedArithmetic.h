#pragma once

#include <stdexcept>

namespace pipes {

// An invalid operation, a division by zero or an overflow in the generator's arithmetic. Its
// text is the one the default error box shows (without the box's final full stop).
class FloatingPointError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The generator evaluates each formula in long double (the 80-bit extended format) and stores
// doubles; these are the two places where the hardware would otherwise give an infinity or a
// NaN instead of raising.

// `value` rounded to the nearest double. Throws FloatingPointError for a NaN (invalid) and for
// an infinity, or a finite value beyond the range of double (overflow).
double stored(long double value);

// `dividend / divisor`, refusing a zero divisor before dividing: 0/0 (or NaN/0) is invalid,
// any other x/0 a division by zero. The quotient itself is checked when it is stored.
long double divided(long double dividend, long double divisor);

}  // namespace pipes
