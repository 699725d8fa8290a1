/*
 * Checks which Version values the host check accepts, refuses or rejects with an error. A value is
 * judged on a scale of ten-thousandths against 8500, that is 0.85, and the way it gets there
 * depends on its type: text is rounded to that scale, while doubles and decimals are compared
 * without rounding. The accepting and refusing rows run twice, the second time with floating-point
 * precision lowered, because the answer must not depend on the thread's setting.
 */
#include "form/VersionCheck.h"

#include "host/HostError.h"
#include "tests/support/DoublePrecisionX87.h"
#include "tests/support/ScriptedObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace formtest {
namespace {

using platform::Currency;
using platform::NullValue;
using platform::Variant;

// The double nearest 0.85 is about 2.2e-17 too small, so its product falls about 2.2e-13 short of
// 8500. Doubles there lie about 1.8e-12 apart, so rounding to a double gives exactly 8500 and
// loses the difference that extended precision keeps.
TEST(VersionCheck, theDoubleNearestTheMinimumLiesBelowItInExtendedPrecision) {
  EXPECT_LT(static_cast<long double>(0.85) * 10000.0L, 8500.0L);
  EXPECT_EQ(0.85 * 10000.0, 8500.0);  // the product rounded to a double would pass
}

TEST(VersionCheck, comparesOnTheFourDecimalScale) {
  // Text is rounded first: 0.84995 is 8499.5 and becomes 8500, which passes, while 0.849949 is
  // 8499.49 and becomes 8499. The decimal 0.84995 is not rounded and fails. The extreme wide
  // integers would overflow 64 bits if multiplied by 10000 there, and true is refused although
  // integer 1 passes.
  const struct {
    const char* name;
    Variant version;
    bool isSupported;
  } rows[] = {
      {"integer 1", 1, true},
      {"integer 0", 0, false},
      {"integer 8500", 8500, true},
      {"double 8.5", 8.5, true},
      {"double nearest 0.85", 0.85, false},
      {"next double above 0.85", std::nextafter(0.85, 1.0), true},
      {"double 0.84", 0.84, false},
      {"double 0.8499", 0.8499, false},
      {"currency 8500", Currency{8500}, true},
      {"currency 8499", Currency{8499}, false},
      {"text 0.85", "0.85", true},
      {"text with blanks", " 0.85 ", true},
      {"text 0.8499", "0.8499", false},
      {"text rounding up to 8500", "0.84995", true},
      {"text rounding down to 8499", "0.849949", false},
      {"text 8.5", "8.5", true},
      {"text well inside the scale", "900000000000000", true},
      {"text far below zero inside the scale", "-900000000000000", false},
      {"double 1e30", 1e30, true},
      {"null", NullValue{}, false},
      {"true", true, false},
      {"wide integer 1", std::int64_t{1}, true},
      {"wide integer 0", std::int64_t{0}, false},
      {"lowest wide integer", std::numeric_limits<std::int64_t>::min(), false},
      {"largest unsigned integer", std::numeric_limits<std::uint64_t>::max(), true},
      {"decimal 0.85", platform::Decimal{0, 85, 2, false}, true},
      {"decimal 0.85 at the largest scale",
       platform::Decimal{0x1B770903, 0x4E6C4205B4000000, 28, false}, true},
      {"decimal just below 0.85", platform::Decimal{0x1B770903, 0x4E6C4205B3FFFFFF, 28, false},
       false},
      {"decimal 0.84995, which text would round up", platform::Decimal{0, 84995, 5, false}, false},
      {"negative decimal 0.85", platform::Decimal{0, 85, 2, true}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(forms::isSupportedHostVersion(row.version), row.isSupported);
    // A thread at 53 bits, as Windows starts its threads, would round the products to 8500.
    const testsupport::DoublePrecisionX87 lowered;
    // The guard above is a named object, so it lasts until the end of this pass of the loop and
    // covers this second check.
    EXPECT_EQ(forms::isSupportedHostVersion(row.version), row.isSupported) << "at 53 bits";
  }
}

TEST(VersionCheck, raisesTheHostLinksErrorForValuesThatAreNoNumber) {
  // Currency ends near 922337203685477, so the text 1e15 overflows while 900000000000000 in the
  // table above still fits. A double of 1e30 is accepted there because it is not converted to
  // Currency, but infinity is an error and not a very high version.
  const struct {
    const char* name;
    Variant version;
    const char* text;
  } rows[] = {
      {"empty", Variant(), "Invalid variant operation"},
      {"object", platform::ObjectRef(std::make_shared<testsupport::ScriptedObject>()),
       "Invalid variant operation"},
      {"words", "eight", "Could not convert variant of type (String) into type (Double)"},
      {"blank", "", "Could not convert variant of type (String) into type (Double)"},
      {"NaN", std::nan(""), "Invalid variant operation"},
      {"infinity", std::numeric_limits<double>::infinity(), "Invalid variant operation"},
      {"minus infinity", -std::numeric_limits<double>::infinity(), "Invalid variant operation"},
      {"text beyond the scale", "1e30",
       "Overflow while converting variant of type (String) into type (Currency)"},
      {"text just beyond the scale", "1e15",
       "Overflow while converting variant of type (String) into type (Currency)"},
      {"text far below the scale", "-1e30",
       "Overflow while converting variant of type (String) into type (Currency)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      // The result is dropped because the call has to throw; coming back from it at all is the
      // failure.
      forms::isSupportedHostVersion(row.version);
      ADD_FAILURE() << "no error";
    } catch (const host::HostError& error) {
      // Compares the characters, not the pointers. The text has no closing full stop here; it
      // gains one in the form's error box.
      EXPECT_STREQ(error.what(), row.text);
    }
  }
}

}  // namespace
}  // namespace formtest
