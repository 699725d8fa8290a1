#include "platform/DecimalSymbol.h"

#include "tests/support/NumericLocale.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using testsupport::NumericLocale;

TEST(DecimalSymbol, isTheLocalesWholeCharacter) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> locales;
    const char* symbol;
  };
  const Case cases[] = {
      {"no locale set", {"C"}, "."},
      {"a decimal comma", testsupport::DecimalCommaLocales, ","},
      {"U+066B, two bytes", testsupport::ArabicSeparatorLocales, "\u066B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumericLocale locale;
    if (!locale.use(c.locales)) GTEST_SKIP() << c.name << ": no such locale is installed";
    EXPECT_EQ(platform::decimalSymbol(), c.symbol);
  }
}

}  // namespace
