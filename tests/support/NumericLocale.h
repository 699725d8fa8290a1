#pragma once

#include <clocale>
#include <initializer_list>
#include <string>

namespace testsupport {

// The usual names of a locale with a decimal comma, and of one whose decimal symbol is U+066B,
// two bytes in UTF-8.
inline constexpr std::initializer_list<const char*> DecimalCommaLocales = {
    "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
inline constexpr std::initializer_list<const char*> ArabicSeparatorLocales = {"ps_AF.UTF-8",
                                                                              "ps_AF.utf8"};

// Switches LC_NUMERIC for the life of the object and puts the old one back.
class NumericLocale {
 public:
  NumericLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {}
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;
  ~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }

  // True when one of `names` is installed; LC_NUMERIC is then the first of them that is.
  bool use(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
    }
    return false;
  }

 private:
  std::string previous_;
};

}  // namespace testsupport
