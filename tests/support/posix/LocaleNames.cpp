/*
 * Supplies the POSIX locale names that NumericLocale::use tries in turn, in two spellings of the
 * encoding each. The arrays are static, so the spans stay valid after the return.
 */
#include "tests/support/NumericLocale.h"

#include <array>

namespace testsupport {

std::span<const char* const> decimalCommaLocales() {
  static constexpr std::array<const char*, 4> Names{"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                                    "fr_FR.utf8"};
  return Names;
}

std::span<const char* const> arabicSeparatorLocales() {
  static constexpr std::array<const char*, 2> Names{"ps_AF.UTF-8", "ps_AF.utf8"};
  return Names;
}

}  // namespace testsupport
