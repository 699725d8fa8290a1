#include "app/win32/MessageBoxSink.h"
#include "app/win32/Program.h"
#include "app/win32/ProgramArguments.h"
#include "app/win32/WebPageOpener.h"
#include "platform/com/ComObjectFactory.h"

#include <windows.h>

#include <clocale>

// The factory initialises COM for this thread before the window is made and shuts it down
// after runProgram has released every host handle.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::setlocale(LC_ALL, "");
  if (const auto answer = app::answerCommandLine()) return app::showAnswer(*answer);
  platform::ComObjectFactory automation;
  app::MessageBoxSink messages;
  app::ShellWebPageOpener shell;
  return app::runProgram(automation, messages, shell);
}
