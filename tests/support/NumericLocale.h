#pragma once

#include <span>
#include <string>

namespace testsupport {

// Names of locales with a decimal comma as this platform's C runtime spells them, most usual
// first (one source file per platform).
std::span<const char* const> decimalCommaLocales();
// Names of locales whose decimal symbol is U+066B, two bytes in UTF-8; none where the C runtime
// has no UTF-8 locales.
std::span<const char* const> arabicSeparatorLocales();

// Switches LC_NUMERIC for the life of the object and puts the old one back.
class NumericLocale {
 public:
  NumericLocale();
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;
  ~NumericLocale();

  // True when one of `names` is installed; it is then the numeric locale.
  bool use(std::span<const char* const> names);

 private:
  std::string previous_;
};

}  // namespace testsupport
