/*
 * Decides whether the command line gets an answer in place of the window, and shows that answer.
 * The arguments are taken from Windows as UTF-16, converted to UTF-8, and tried first as an
 * information request, then as something to refuse.
 */
#include "app/win32/ProgramArguments.h"

#include "form/FormDesign.h"
#include "platform/windows/StartingConsole.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

constexpr std::array<std::string_view, 2> HelpSwitches{"--help", "/?"};

// The arguments after the program's name, as the C runtime would split them.
std::vector<std::string> commandLineArguments() {
  int count = 0;
  // Windows returns the words as one block that LocalFree must release. On failure the pointer is
  // null and the loop below adds nothing.
  const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> words(
      ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
  std::vector<std::string> arguments;
  for (int i = 1; words && i < count; ++i) arguments.push_back(platform::toUtf8(words.get()[i]));
  return arguments;
}

}  // namespace

std::optional<forms::CommandLineAnswer> answerCommandLine() {
  const std::vector<std::string> texts = commandLineArguments();
  // The views point into texts, which must outlive them unchanged.
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  if (auto answer = forms::answerInformationRequest(arguments, HelpSwitches)) return answer;
  return forms::refuseArguments(arguments, HelpSwitches);
}

int showAnswer(const forms::CommandLineAnswer& answer) {
  platform::writeToTheStartingConsole();
  ::SetConsoleOutputCP(CP_UTF8);
  platform::showProgramText(answer.text, forms::ApplicationTitle, answer.isError);
  return answer.exitCode;
}

}  // namespace app
