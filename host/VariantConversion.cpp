/*
 * Turns host variants into 32-bit integers, doubles or an ordering against a number. Integer kinds
 * bound for an integer, and decimals bound for either type, take exact paths of their own; other
 * numbers widen to long double in numericValue, which sends text through readNumericText. Failures
 * leave as HostError, carrying either a pattern filled with type names or the plain
 * invalid-operation text.
 */
#include "host/VariantConversion.h"

#include "host/HostError.h"
#include "platform/DecimalSymbol.h"
#include "platform/DecimalToExtended.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace host {
namespace {

constexpr char CannotConvertText[] = "Could not convert variant of type (%1) into type (%2)";
constexpr char OverflowText[] = "Overflow while converting variant of type (%1) into type (%2)";
constexpr char InvalidOperationText[] = "Invalid variant operation";
constexpr long double CurrencyScale = 10000.0L;

std::string conversionText(std::string_view pattern, platform::VariantType from,
                           std::string_view to) {
  // The pattern must hold both markers: replace throws std::out_of_range when find returns npos.
  std::string text(pattern);
  text.replace(text.find("%1"), 2, platform::typeName(from));
  text.replace(text.find("%2"), 2, to);
  return text;
}

// The exact decimal rounded once to the extended format, as numeric text is.
long double extendedOf(const platform::Decimal& value) {
  // The scale counts decimal places, so it goes in as a negative power of ten: digits 12345 with
  // scale 2 stand for 123.45.
  const long double magnitude =
      platform::decimalToExtended(platform::magnitudeDigits(value), -std::int64_t{value.scale});
  return value.isNegative ? -magnitude : magnitude;
}

// The wide kinds are narrowed, and the decimal rounded, exactly: not through a float.
template <class Wide>
std::int32_t narrowed(platform::VariantType from, Wide value) {
  // in_range compares by value across signedness, so an unsigned 4294967295 is refused here
  // instead of wrapping to -1 in the cast.
  if (!std::in_range<std::int32_t>(value)) raiseOverflow(from, "Integer");
  return static_cast<std::int32_t>(value);
}

std::int32_t roundedDecimal(const platform::Decimal& value) {
  constexpr platform::WideInteger NegativeLimit = platform::WideInteger{1} << 31;
  const platform::WideInteger magnitude = platform::roundedMagnitude(value);
  // A negative value may reach 2147483648 but a positive one only 2147483647, hence the limit that
  // depends on the sign.
  if (magnitude > NegativeLimit - (value.isNegative ? 0 : 1)) {
    raiseOverflow(platform::VariantType::Decimal, "Integer");
  }
  // Negated in 64 bits, because a magnitude of 2147483648 fits std::int32_t only once it is
  // negative.
  const auto integer = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(value.isNegative ? -integer : integer);
}

// Every numeric alternative as one extended-precision number; text goes through the locale.
long double numericValue(const platform::Variant& value, std::string_view targetName) {
  using platform::VariantType;
  switch (value.type()) {
    case VariantType::Integer: return value.as<std::int32_t>();
    case VariantType::Double: return value.as<double>();
    case VariantType::Currency:
      // 12500 ten-thousandths give 1.25.
      return static_cast<long double>(value.as<platform::Currency>().tenThousandths) / CurrencyScale;
    // True counts as -1, not 1, in conversions and comparisons alike.
    case VariantType::Boolean: return value.as<bool>() ? -1.0L : 0.0L;
    case VariantType::Int64: return value.as<std::int64_t>();
    case VariantType::UInt64: return value.as<std::uint64_t>();
    case VariantType::Decimal: return extendedOf(value.as<platform::Decimal>());
    case VariantType::String:
      if (std::optional<long double> number = readNumericText(value.as<std::string>())) {
        return *number;
      }
      throw HostError(conversionText(CannotConvertText, value.type(), targetName));
    case VariantType::Empty:
    case VariantType::Null:
    case VariantType::Object:
      throw HostError(conversionText(CannotConvertText, value.type(), targetName));
  }
  throw HostError(InvalidOperationText);
}

}  // namespace

std::int32_t toInteger(const platform::Variant& value) {
  if (value.is<std::int32_t>()) return value.as<std::int32_t>();
  if (value.is<std::int64_t>()) return narrowed(value.type(), value.as<std::int64_t>());
  if (value.is<std::uint64_t>()) return narrowed(value.type(), value.as<std::uint64_t>());
  if (value.is<platform::Decimal>()) return roundedDecimal(value.as<platform::Decimal>());
  // Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const long double rounded = std::nearbyint(numericValue(value, "Integer"));
  // Written as a negated range test so that a NaN, which fails both comparisons, overflows instead
  // of reaching the cast. The test follows the rounding: 2147483647.4 passes, 2147483647.5 does
  // not.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    raiseOverflow(value.type(), "Integer");
  }
  return static_cast<std::int32_t>(rounded);
}

// Numeric text may name a number beyond the range of double, or even of the extended format;
// it overflows rather than becoming an infinity. Nothing but a double can hand in an infinity.
double toDouble(const platform::Variant& value) {
  if (value.is<double>()) return value.as<double>();
  // Goes straight to double, since a stop at the extended format would round twice.
  if (value.is<platform::Decimal>()) return platform::nearestDouble(value.as<platform::Decimal>());
  const long double number = numericValue(value, "Double");
  const double converted = static_cast<double>(number);
  if (std::isinf(converted)) {
    throw HostError(conversionText(OverflowText, value.type(), "Double"));
  }
  return converted;
}

// Kinds that hold no number are refused before numericValue could raise its conversion message;
// unreadable text still gets that message, naming Double. A NaN compares as unordered, so it is
// neither less nor greater.
std::partial_ordering compareNumber(const platform::Variant& value, long double number) {
  using platform::VariantType;
  switch (value.type()) {
    case VariantType::Empty:
    case VariantType::Null:
    case VariantType::Object:
      throw HostError(InvalidOperationText);
    case VariantType::Integer:
    case VariantType::Double:
    case VariantType::Currency:
    case VariantType::String:
    case VariantType::Boolean:
    case VariantType::Int64:
    case VariantType::UInt64:
    case VariantType::Decimal:
      break;
  }
  return numericValue(value, "Double") <=> number;
}

void raiseInvalidOperation() { throw HostError(InvalidOperationText); }

// Callers cast right after their range test and rely on this never returning.
void raiseOverflow(platform::VariantType from, std::string_view to) {
  throw HostError(conversionText(OverflowText, from, to));
}

std::optional<long double> readNumericText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Just one leading plus is dropped; the loop refuses a later one, as in "1e+5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::string symbol = platform::decimalSymbol();
  std::string plain;
  while (!text.empty()) {
    const char c = text.front();
    const bool isNumberChar = (c >= '0' && c <= '9') || c == '-' || c == 'e' || c == 'E';
    // The symbol is matched as a whole string, so it may span several bytes. With a comma as
    // symbol, "0,85" becomes "0.85", while a typed "0.85" is refused.
    if (text.starts_with(symbol)) {
      plain += '.';
      text.remove_prefix(symbol.size());
    } else if (isNumberChar) {
      plain += c;
      text.remove_prefix(1);
    } else {
      return std::nullopt;
    }
  }
  // The loop vets characters, not their order, so text such as "1e-" or an empty string is left
  // for this call to judge.
  return platform::extendedFromText(plain);
}

}  // namespace host
