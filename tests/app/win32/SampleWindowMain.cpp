#include "app/win32/MessageBoxSink.h"
#include "app/win32/Program.h"
#include "app/win32/WebPageOpener.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "tests/support/RecordingHost.h"

#include <windows.h>

// The Win32 window over the stand-in editor's sample level, called in-process: the window as a
// user sees it at start, for its picture.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  standin::Level level = standin::makeSampleLevel();
  testsupport::RecordingHost editor{standin::makeApplicationObject(level)};
  app::MessageBoxSink messages;
  app::ShellWebPageOpener shell;
  return app::runProgram(editor, messages, shell);
}
