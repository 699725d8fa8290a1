/*
 * Keeps the current numeric locale's name as a string of its own, because a later setlocale may
 * overwrite the returned buffer, and restores it on destruction.
 */
#include "tests/support/NumericLocale.h"

#include <clocale>

namespace testsupport {

NumericLocale::NumericLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {}

NumericLocale::~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }

// Tries the names in order; when setlocale refuses them all, the locale stays as it was.
bool NumericLocale::use(std::span<const char* const> names) {
  for (const char* name : names) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
  }
  return false;
}

}  // namespace testsupport
