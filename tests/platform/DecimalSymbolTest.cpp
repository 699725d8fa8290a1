/*
 * Checks the decimal symbol under several numeric locales, including one whose symbol takes more
 * than one byte.
 */
#include "platform/DecimalSymbol.h"

#include "tests/support/NumericLocale.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

namespace {

using testsupport::NumericLocale;

TEST(DecimalSymbol, isTheLocalesWholeCharacter) {
  struct Case {
    const char* name;
    std::span<const char* const> locales;
    const char* symbol;
  };
  // Static, because the cases hold spans that refer to this array without owning it.
  static constexpr std::array<const char*, 1> Classic{"C"};
  const Case cases[] = {
      {"no locale set", Classic, "."},
      {"a decimal comma", testsupport::decimalCommaLocales(), ","},
      {"U+066B, two bytes", testsupport::arabicSeparatorLocales(), "\u066B"},
  };
  // Collects the cases without an installed locale. The skip comes after the loop, so that the
  // locales which are present are still checked.
  std::string missing;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumericLocale locale;
    if (!locale.use(c.locales)) {
      missing += std::string(" ") + c.name + ";";
      continue;
    }
    EXPECT_EQ(platform::decimalSymbol(), c.symbol);
  }
  if (!missing.empty()) GTEST_SKIP() << "no such locale is installed for" << missing;
}

}  // namespace
