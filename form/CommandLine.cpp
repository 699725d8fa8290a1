/*
 * Turns command-line arguments into a text, an exit code and a choice of stream, without printing
 * or exiting itself. The caller asks answerInformationRequest first and passes the arguments to
 * refuseArguments only when that returns nothing, because refuseArguments does not check whether
 * an argument is known.
 */
#include "form/CommandLine.h"

#include <algorithm>

namespace forms {
namespace {

constexpr std::string_view VersionSwitch = "--version";
constexpr std::string_view SwitchSeparator = " | ";
constexpr std::string_view UsageStart = "usage: kestrow [";
constexpr std::string_view UsageEnd =
    "] [--version]\n"
    "Builds straight or bent pipes of sectors in the JED level editor, which must be running.\n";
constexpr std::string_view VersionStart = "kestrow ";
constexpr std::string_view UnknownArgumentStart = "kestrow: unknown argument \"";
constexpr std::string_view UnknownArgumentEnd = "\"\n";
constexpr int Failure = 1;

// Set by the build from the project's own record.
constexpr std::string_view ProgramVersion = KESTROW_VERSION;

std::string usage(HelpSwitches helpSwitches) {
  std::string text(UsageStart);
  for (const std::string_view helpSwitch : helpSwitches) {
    // The text outgrows its prefix once a switch is added, so the separator only falls between
    // switches: "--help" and "/?" give "[--help | /?] [--version]".
    if (text.size() > UsageStart.size()) text += SwitchSeparator;
    text += helpSwitch;
  }
  return text += UsageEnd;
}

}  // namespace

std::optional<CommandLineAnswer> answerInformationRequest(
    std::span<const std::string_view> arguments, HelpSwitches helpSwitches) {
  // Order decides between the two requests: "--version --help" answers with the version. Unknown
  // arguments are passed over, so "foo --help" still gets the usage and exit code 0.
  for (const std::string_view argument : arguments) {
    if (std::ranges::find(helpSwitches, argument) != helpSwitches.end()) {
      return CommandLineAnswer{0, false, usage(helpSwitches)};
    }
    if (argument == VersionSwitch) {
      return CommandLineAnswer{0, false,
                               std::string(VersionStart) + std::string(ProgramVersion) + "\n"};
    }
  }
  return std::nullopt;
}

std::optional<CommandLineAnswer> refuseArguments(std::span<const std::string_view> arguments,
                                                 HelpSwitches helpSwitches) {
  if (arguments.empty()) return std::nullopt;
  return CommandLineAnswer{Failure, true,
                           std::string(UnknownArgumentStart) + std::string(arguments.front()) +
                               std::string(UnknownArgumentEnd) + usage(helpSwitches)};
}

}  // namespace forms
