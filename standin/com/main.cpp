#include "platform/windows/StartingConsole.h"
#include "platform/windows/WideText.h"
#include "standin/com/ComServerProgram.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// The command line is read in UTF-16, so that a file of any name can be given; the program
// holds it, and writes its messages, in UTF-8.
int wmain(int argc, wchar_t* argv[]) {
  // A window-system program, so that COM starts it without a console window.
  platform::writeToTheStartingConsole();
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> texts;
  for (int i = 1; i < argc; ++i) texts.push_back(platform::toUtf8(argv[i]));
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  return standin::runComServer(arguments);
}
