/*
 * Tests how the command line becomes a ProgramOptions value: defaults, files and flags, the typed
 * version, and the messages for bad input. All tests go through the parse helper and compare the
 * returned fields or the text of the OptionError. The option --version has two roles: with a value
 * it sets the version to report, and without one it asks for the program's own.
 */
#include "standin/ProgramOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::Variant;
using standin::parseProgramOptions;

// Taking a vector lets the tests write the arguments as a braced list, with parse({}) for an empty
// command line.
standin::ProgramOptions parse(std::vector<std::string_view> arguments) {
  return parseProgramOptions(arguments);
}

TEST(ProgramOptions, defaultsToAWindowTheSampleRoomAndVersionDouble8Point5) {
  const standin::ProgramOptions options = parse({});
  EXPECT_FALSE(options.isHeadless);
  EXPECT_FALSE(options.levelFile);
  EXPECT_FALSE(options.saveOnExitFile);
  EXPECT_EQ(options.version, Variant(8.5));
}

TEST(ProgramOptions, readsFilesAndFlagsInAnyOrder) {
  const standin::ProgramOptions options =
      parse({"--save-on-exit", "out.json", "--headless", "--level", "in.json"});
  EXPECT_TRUE(options.isHeadless);
  EXPECT_EQ(options.levelFile, std::filesystem::path("in.json"));
  EXPECT_EQ(options.saveOnExitFile, std::filesystem::path("out.json"));
}

TEST(ProgramOptions, makesTheVersionOfTheGivenType) {
  struct Case {
    std::vector<std::string_view> arguments;
    Variant version;
  };
  // Currency counts ten-thousandths, so 0.85 becomes 8500 and -12.3456 becomes -123456. A type
  // given alone converts the default 8.5, which makes 85000. The type may come before or after the
  // number, and the string type keeps its text as it is, so "0,85" with a comma is accepted.
  const std::vector<Case> cases = {
      {{"--version", "0.85"}, 0.85},
      {{"--version-type", "double", "--version", "-0"}, -0.0},
      {{"--version-type", "currency"}, platform::Currency{85000}},
      {{"--version", "0.85", "--version-type", "currency"}, platform::Currency{8500}},
      {{"--version-type", "currency", "--version", "-12.3456"}, platform::Currency{-123456}},
      {{"--version-type", "currency", "--version", "7"}, platform::Currency{70000}},
      {{"--version-type", "string"}, "8.5"},
      {{"--version-type", "string", "--version", "0,85"}, "0,85"},
      {{"--version-type", "null"}, platform::NullValue{}},
      {{"--version-type", "empty"}, Variant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments.back()));
    const Variant version = parse(c.arguments).version;
    EXPECT_EQ(version, c.version);
    // 0.0 and -0.0 compare equal, so only the sign bit shows whether "-0" kept its sign.
    if (version.is<double>()) {
      EXPECT_EQ(std::signbit(version.as<double>()), std::signbit(c.version.as<double>()));
    }
  }
}

// The editor's reported Version takes a value; the program's own version is asked without one.
TEST(ProgramOptions, versionWithoutAValueAsksForTheProgramsOwn) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool isVersionWanted;
    Variant version;
  };
  // A following argument such as --headless is read as the next option and not as a value, while
  // -1 is taken as a number. Asking for the program's own version leaves the reported one alone:
  // the last row still has 0.84 from the earlier --version.
  const std::vector<Case> cases = {
      {{"--version"}, true, 8.5},
      {{"--headless", "--version"}, true, 8.5},
      {{"--version", "--headless"}, true, 8.5},
      {{"--version", "0.84"}, false, 0.84},
      {{"--version", "-1"}, false, -1.0},
      {{"--version", "0.84", "--version"}, true, 0.84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const standin::ProgramOptions options = parse(c.arguments);
    EXPECT_EQ(options.isVersionWanted, c.isVersionWanted);
    EXPECT_EQ(options.version, c.version);
  }
}

TEST(ProgramOptions, refusesBadOptionsSayingWhy) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // Currency allows neither an exponent, nor a bare trailing point, nor a fifth decimal. The
  // seventeen nines are all valid digits, but scaled by 10,000 they come to about 1e21, beyond a
  // signed 64-bit integer's limit of about 9.2e18. The null and empty types refuse a value
  // whichever option comes first.
  const std::vector<Case> cases = {
      {{"--window"}, "unknown option \"--window\""},
      {{"--level"}, "option --level needs a value"},
      {{"--headless", "--save-on-exit"}, "option --save-on-exit needs a value"},
      {{"--version-type", "float"},
       "--version-type must be double, currency, string, null or empty, not \"float\""},
      {{"--version", "8.5x"}, "--version \"8.5x\" is not a finite number"},
      {{"--version", "inf"}, "--version \"inf\" is not a finite number"},
      {{"--version", ""}, "--version \"\" is not a finite number"},
      {{"--version-type", "currency", "--version", "0.12345"},
       "--version \"0.12345\" is not a currency value (digits with at most four decimals)"},
      {{"--version-type", "currency", "--version", "1."},
       "--version \"1.\" is not a currency value (digits with at most four decimals)"},
      {{"--version-type", "currency", "--version", "1e3"},
       "--version \"1e3\" is not a currency value (digits with at most four decimals)"},
      {{"--version-type", "currency", "--version", "99999999999999999"},
       "--version \"99999999999999999\" is not a currency value (digits with at most four "
       "decimals)"},
      {{"--version-type", "null", "--version", "1"},
       "--version cannot be given with --version-type null"},
      {{"--version", "1", "--version-type", "empty"},
       "--version cannot be given with --version-type empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    try {
      parse(c.arguments);
      // Reached only when parse returns normally, so a bad command line that is accepted fails the
      // test.
      ADD_FAILURE() << "accepted";
    } catch (const standin::OptionError& error) {
      EXPECT_EQ(error.what(), c.error);
    }
  }
}

}  // namespace
