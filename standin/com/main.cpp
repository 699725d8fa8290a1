#include "platform/windows/WideText.h"
#include "standin/com/ComServerProgram.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool hasStandardError() {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  return error != nullptr && error != INVALID_HANDLE_VALUE;
}

// The program is a window-system one, so that COM starts it without a console window. Started
// from a console it writes its messages to that console, and to the handles it is given when
// it is given some.
void writeToTheStartingConsole() {
  if (hasStandardError() || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* reopened = nullptr;
  ::_wfreopen_s(&reopened, L"CONOUT$", L"w", stdout);
  ::_wfreopen_s(&reopened, L"CONOUT$", L"w", stderr);
}

}  // namespace

// The command line is read in UTF-16, so that a file of any name can be given; the program
// holds it, and writes its messages, in UTF-8.
int wmain(int argc, wchar_t* argv[]) {
  writeToTheStartingConsole();
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> texts;
  for (int i = 1; i < argc; ++i) texts.push_back(platform::toUtf8(argv[i]));
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  return standin::runComServer(arguments);
}
