#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace forms {

// What the program answers on its command line instead of opening its window.
struct CommandLineAnswer {
  int exitCode = 0;
  // An error goes to the error stream, anything else to the output.
  bool isError = false;
  std::string text;
};

// The platform's ways of asking for the usage: "--help", and "/?" on Windows.
using HelpSwitches = std::span<const std::string_view>;

// The usage or the version, for the first argument that asks for either; nothing when none
// does. `arguments` leave out the program's name.
std::optional<CommandLineAnswer> answerInformationRequest(
    std::span<const std::string_view> arguments, HelpSwitches helpSwitches);

// The error for the first of `arguments`, none of which the program knows; nothing when there
// are none.
std::optional<CommandLineAnswer> refuseArguments(std::span<const std::string_view> arguments,
                                                 HelpSwitches helpSwitches);

}  // namespace forms
