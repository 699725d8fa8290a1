#pragma once

#include "platform/Variant.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// The conversions a host's results go through. Failures throw HostError with the user's text.

// An integer from a float rounds half to even; numeric text is read with the locale's symbol.
std::int32_t toInteger(const platform::Variant& value);
double toDouble(const platform::Variant& value);

// Orders a host value against a number, as a comparison of two numbers.
std::partial_ordering compareNumber(const platform::Variant& value, long double number);

// The errors of a value that no operation on numbers takes, and of a number beyond the range of
// the type it is converted to.
[[noreturn]] void raiseInvalidOperation();
[[noreturn]] void raiseOverflow(platform::VariantType from, std::string_view to);

// Text such as " 0.85" or "12" with the locale's decimal symbol; nothing for other text.
std::optional<long double> readNumericText(std::string_view text);

}  // namespace host
