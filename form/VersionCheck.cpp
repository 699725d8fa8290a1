#include "form/VersionCheck.h"

#include "host/VariantConversion.h"
#include "pipe/ExtendedArithmetic.h"

#include <cmath>
#include <compare>
#include <optional>

namespace forms {
namespace {

constexpr long double TenThousandths = 10000.0L;
// The fixed-point scale's range: a 64-bit count of ten-thousandths.
constexpr long double ScaleLimit = 0x1p63L;

// The product keeps every bit the extended format has: the double nearest 0.85 lands just
// below 8500 and is refused, as the host's own comparison would. A NaN or an infinity has no
// place on the scale, so it is not too old but no version at all.
bool isScaledSupported(long double version) {
  if (!std::isfinite(version)) host::raiseInvalidOperation();
  return version * TenThousandths >= static_cast<long double>(MinHostVersion);
}

// Other kinds go through the host link's comparison, which raises its own error for values that
// are no number (empty, an object, text that does not read as one).
bool isComparedSupported(const platform::Variant& version) {
  const long double minimum = static_cast<long double>(MinHostVersion) / TenThousandths;
  return host::compareNumber(version, minimum) != std::partial_ordering::less;
}

bool isTextSupported(const platform::Variant& version) {
  const std::optional<long double> number = host::readNumericText(version.as<std::string>());
  if (!number) return isComparedSupported(version);
  const long double scaled = std::nearbyint(*number * TenThousandths);
  if (!(scaled >= -ScaleLimit && scaled < ScaleLimit)) {
    host::raiseOverflow(platform::VariantType::String, "Currency");
  }
  return scaled >= static_cast<long double>(MinHostVersion);
}

// Exactly, as a currency value is: a decimal holds 0.85 itself.
bool isDecimalSupported(const platform::Decimal& version) {
  constexpr std::uint8_t ScaleDigits = 4;
  const platform::WideInteger scaled = version.magnitude() * platform::powerOfTen(ScaleDigits);
  const platform::WideInteger minimum =
      platform::WideInteger{MinHostVersion} * platform::powerOfTen(version.scale);
  return !version.isNegative && scaled >= minimum;
}

}  // namespace

// The scale's products need the extended format's 64 bits whatever the thread was set to.
bool isSupportedHostVersion(const platform::Variant& version) {
  using platform::VariantType;
  const pipes::ExtendedPrecisionScope precision;
  switch (version.type()) {
    case VariantType::Null: return false;
    case VariantType::Integer: return isScaledSupported(version.as<std::int32_t>());
    case VariantType::Double: return isScaledSupported(version.as<double>());
    case VariantType::Currency:
      return version.as<platform::Currency>().tenThousandths >= MinHostVersion;
    case VariantType::String: return isTextSupported(version);
    case VariantType::Int64: return isScaledSupported(version.as<std::int64_t>());
    case VariantType::UInt64: return isScaledSupported(version.as<std::uint64_t>());
    case VariantType::Decimal: return isDecimalSupported(version.as<platform::Decimal>());
    case VariantType::Empty:
    case VariantType::Boolean:
    case VariantType::Object:
      return isComparedSupported(version);
  }
  return false;
}

}  // namespace forms
