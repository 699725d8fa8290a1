/*
 * Sorts the program's arguments into the switches the server itself acts on and the rest, and does
 * the reverse job of building a command line that starts the program. parseServerCommand keeps
 * unrecognised arguments, in order, as views into the caller's text, which must outlive the
 * command. serverCommandLine quotes every part, the program's path included.
 */
#include "standin/com/ServerCommand.h"

#include "standin/AsciiCase.h"
#include "standin/ProgramOptions.h"
#include "platform/windows/WideText.h"

namespace standin {
namespace {

constexpr std::string_view RegisterSwitch = "regserver";
constexpr std::string_view UnregisterSwitch = "unregserver";
constexpr std::string_view EmbeddingSwitch = "embedding";
constexpr std::string_view BothActionsText = "/regserver and /unregserver cannot be given together";

bool isSwitch(std::string_view argument, std::string_view name) {
  // The length is compared first, so an empty argument never reaches argument[0]; "--embedding" is
  // one character too long and stays a level option.
  if (argument.size() != name.size() + 1 || (argument[0] != '/' && argument[0] != '-')) {
    return false;
  }
  return equalsIgnoringAsciiCase(argument.substr(1), name);
}

void setAction(ServerCommand& command, ServerAction action) {
  // The same switch given twice is accepted; only the two opposite ones clash.
  if (command.action != ServerAction::Serve && command.action != action) {
    throw OptionError(std::string(BothActionsText));
  }
  command.action = action;
}

// Backslashes are literal unless they come before a quote, where each must be doubled.
std::wstring quotedArgument(std::wstring_view argument) {
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // In a\"b the one backslash before the quote becomes three: two read back as the backslash and
    // the third escapes the quote.
    text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

}  // namespace

ServerCommand parseServerCommand(std::span<const std::string_view> arguments) {
  ServerCommand command;
  for (const std::string_view argument : arguments) {
    if (isSwitch(argument, RegisterSwitch)) {
      setAction(command, ServerAction::Register);
    } else if (isSwitch(argument, UnregisterSwitch)) {
      setAction(command, ServerAction::Unregister);
    } else if (isSwitch(argument, EmbeddingSwitch)) {
      command.isStartedByCom = true;
    } else {
      command.levelOptions.push_back(argument);
    }
  }
  return command;
}

std::wstring serverCommandLine(std::wstring_view program,
                               std::span<const std::string_view> arguments) {
  std::wstring line = quotedArgument(program);
  for (const std::string_view argument : arguments) line += L" " + quotedArgument(platform::toWide(argument));
  return line;
}

}  // namespace standin
