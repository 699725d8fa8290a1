/*
 * Tests the two command-line functions, which return an optional answer of exit code, error flag
 * and text, or nothing when there is nothing to say. One looks for a request for help or the
 * version, the other turns down arguments that are left over; both are given the help spellings to
 * recognise or list.
 */
#include "form/CommandLine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using forms::CommandLineAnswer;

constexpr std::array<std::string_view, 2> WindowsHelp{"--help", "/?"};
constexpr std::array<std::string_view, 1> LinuxHelp{"--help"};
const std::string WindowsUsage =
    "usage: kestrow [--help | /?] [--version]\n"
    "Builds straight or bent pipes of sectors in the JED level editor, which must be running.\n";

void expectAnswer(const std::optional<CommandLineAnswer>& seen,
                  const std::optional<CommandLineAnswer>& expected) {
  // Stops here when only one side has an answer, so that the lines below never read an empty
  // optional.
  ASSERT_EQ(seen.has_value(), expected.has_value());
  if (!seen) return;
  EXPECT_EQ(seen->exitCode, expected->exitCode);
  EXPECT_EQ(seen->isError, expected->isError);
  EXPECT_EQ(seen->text, expected->text);
}

TEST(CommandLine, answersTheFirstRequestForUsageOrVersion) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<CommandLineAnswer> answer;
  };
  const CommandLineAnswer usage{0, false, WindowsUsage};
  const CommandLineAnswer version{0, false, "kestrow 1.0.0.0\n"};
  // The earlier request wins, so "--version" before "--help" gives the version. An unknown
  // argument does not end the search: "/?" after "--bogus" still gives the usage. Spelling must
  // match exactly, so "--HELP" and "-version" ask for nothing.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"--help"}, usage},
      {{"/?"}, usage},
      {{"--version"}, version},
      {{"--version", "--help"}, version},
      {{"--bogus", "/?"}, usage},
      {{"-platform", "offscreen"}, std::nullopt},
      {{"--HELP", "/h", "-version"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    expectAnswer(forms::answerInformationRequest(c.arguments, WindowsHelp), c.answer);
  }
}

TEST(CommandLine, refusesTheFirstArgumentLeftNamingIt) {
  const std::vector<std::string_view> none;
  expectAnswer(forms::refuseArguments(none, LinuxHelp), std::nullopt);
  // Only the first of the two is named, and the usage lists "--help" without "/?" because
  // LinuxHelp has no other spelling.
  const std::vector<std::string_view> left{"level.json", "--other"};
  expectAnswer(forms::refuseArguments(left, LinuxHelp),
               CommandLineAnswer{1, true,
                                 "kestrow: unknown argument \"level.json\"\n"
                                 "usage: kestrow [--help] [--version]\n"
                                 "Builds straight or bent pipes of sectors in the JED level "
                                 "editor, which must be running.\n"});
}

}  // namespace
