/*
 * Checks the command line in two steps, before and after Qt has taken its own switches, and prints
 * the resulting answer. Both checks leave the decision to forms and share HelpSwitches.
 */
#include "app/qt/ProgramArguments.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

constexpr std::array<std::string_view, 1> HelpSwitches{"--help"};

}  // namespace

std::optional<forms::CommandLineAnswer> answerInformationRequest(int argc, char* argv[]) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return forms::answerInformationRequest(arguments, HelpSwitches);
}

std::optional<forms::CommandLineAnswer> refuseArgumentsLeftByQt() {
  const QStringList left = QCoreApplication::arguments();
  std::vector<std::string> texts;
  // Starts at 1 to leave out the program's name.
  for (qsizetype i = 1; i < left.size(); ++i) texts.push_back(left[i].toStdString());
  // The views point into texts, which must therefore be complete and outlive them.
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  return forms::refuseArguments(arguments, HelpSwitches);
}

int printAnswer(const forms::CommandLineAnswer& answer) {
  (answer.isError ? std::cerr : std::cout) << answer.text << std::flush;
  return answer.exitCode;
}

}  // namespace app
