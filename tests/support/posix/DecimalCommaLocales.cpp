/*
 * Lists German and French locale names, each in two spellings of the encoding; the array is
 * static, so the returned span stays valid.
 */
#include "tests/support/NumericLocale.h"

#include <array>

namespace testsupport {

std::span<const char* const> decimalCommaLocales() {
  static constexpr std::array<const char*, 4> Names{"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                                    "fr_FR.utf8"};
  return Names;
}

}  // namespace testsupport
