#pragma once

namespace pipes {

struct SineCosine {
  long double sine = 0;
  long double cosine = 1;
};

// The sine and cosine of `angle` (radians) in the extended format: worked out to some 120 bits
// and rounded once, so each is the extended value nearest to the true one. The C libraries' own
// functions differ in the last bits from one platform to the next; this one is built from
// integer arithmetic alone, so every platform gives the same bits whatever its C library and
// control word. An infinite angle gives NaNs and raises the invalid operation, as the library
// functions do; a quiet NaN gives NaNs and raises nothing.
SineCosine extendedSineCosine(double angle);

}  // namespace pipes
