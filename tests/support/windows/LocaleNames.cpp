/*
 * Supplies locale names in the Windows form; the Arabic separator list is empty here.
 */
#include "tests/support/NumericLocale.h"

#include <array>

namespace testsupport {

std::span<const char* const> decimalCommaLocales() {
  // Static storage keeps the returned span valid after the call.
  static constexpr std::array<const char*, 2> Names{"German_Germany.1252", "French_France.1252"};
  return Names;
}

std::span<const char* const> arabicSeparatorLocales() { return {}; }

}  // namespace testsupport
