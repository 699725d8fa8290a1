#pragma once

#include <optional>
#include <string_view>

namespace pipes {

// Reads a real number typed into an edit box: leading spaces, an optional sign, digits with
// an optional `decimalSymbol` part ('.' alone is zero), an optional exponent (E or e, an
// optional sign, zero or more digits) and trailing spaces. `decimalSymbol` is one character,
// of one byte or of several. The value is worked out in the extended format and rounded to
// double; a non-zero value too small for a double becomes the nearest subnormal or zero.
// Returns nullopt for any other text and for a value too large for a double.
std::optional<double> readRealNumber(std::string_view text, std::string_view decimalSymbol);

}  // namespace pipes
