/*
 * Checks how the server's own switches are taken out of its arguments, and how a command line is
 * put together for it. The parsing test compares the action, the options left over and the COM
 * flag with a table. The quoting test does not look at the quotes themselves: it has Windows split
 * the line again and compares the parts with what went in.
 */
#include "standin/com/ServerCommand.h"

#include "platform/windows/WideText.h"
#include "standin/ProgramOptions.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::ServerAction;

// The arguments the C runtime reads back from a command line.
std::vector<std::wstring> argumentsOf(const std::wstring& commandLine) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(commandLine.c_str(), &count);
  // The array and its strings are one block, so they are copied before LocalFree gives it back.
  std::vector<std::wstring> result(arguments, arguments + count);
  ::LocalFree(arguments);
  return result;
}

TEST(ServerCommand, takesOutItsSwitchesInEitherFormAndAnyCase) {
  struct Case {
    std::vector<std::string_view> arguments;
    ServerAction action;
    std::vector<std::string_view> levelOptions;
    bool isStartedByCom = false;
  };
  // A switch given twice is no conflict. In the last row each word only resembles a switch, with
  // no slash, one too many or a character after it, so all four stay as level options in their
  // order.
  const std::vector<Case> cases = {
      {{}, ServerAction::Serve, {}},
      {{"-Embedding"}, ServerAction::Serve, {}, true},
      {{"--level", "a.json", "/embedding"}, ServerAction::Serve, {"--level", "a.json"}, true},
      {{"/RegServer", "--version", "1"}, ServerAction::Register, {"--version", "1"}},
      {{"-regserver", "/REGSERVER"}, ServerAction::Register, {}},
      {{"/unregserver"}, ServerAction::Unregister, {}},
      {{"regserver", "//regserver", "/regserver2", "-embedding2"}, ServerAction::Serve,
       {"regserver", "//regserver", "/regserver2", "-embedding2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const standin::ServerCommand command = standin::parseServerCommand(c.arguments);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.levelOptions, c.levelOptions);
    EXPECT_EQ(command.isStartedByCom, c.isStartedByCom);
  }
}

TEST(ServerCommand, refusesToRegisterAndUnregisterAtOnce) {
  const std::vector<std::string_view> arguments = {"/regserver", "/unregserver"};
  EXPECT_THROW(standin::parseServerCommand(arguments), standin::OptionError);
}

TEST(ServerCommand, quotesEachArgumentSoThatItReadsBackAsItWas) {
  // Backslashes are escapes only in front of a quote, hence the texts that end in them, start with
  // them or hold one before a quote. The empty text must still read back as an argument of its
  // own.
  const std::vector<std::string_view> arguments = {
      "plain", "", "two words", "C:\\folder\\", "say \"hi\"", "a\\\"b", "tail\\\\", "\\\\server\\share",
      "\u043a\u043e\u043c\u043d\u0430\u0442\u0430 \u03a9.json",
  };
  const std::wstring program = L"C:\\Program Files\\jed-standin.exe";
  const std::vector<std::wstring> readBack =
      argumentsOf(standin::serverCommandLine(program, arguments));
  // Fatal, since the loop below reads one place past each index: the program's path comes first.
  ASSERT_EQ(readBack.size(), arguments.size() + 1);
  EXPECT_EQ(readBack[0], program);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    EXPECT_EQ(readBack[i + 1], platform::toWide(arguments[i]));
  }
}

}  // namespace
