/*
 * Builds the tool's state and windows on the stack, then pumps messages until WM_QUIT, whose exit
 * code becomes the result.
 */
#include "app/win32/Program.h"

#include "app/win32/ApplicationWindow.h"
#include "app/win32/MainWindow.h"
#include "host/ToolState.h"

#include <windows.h>

namespace app {

int runProgram(platform::ObjectFactory& automation, forms::MessageSink& messages,
               WebPageOpener& shell) {
  // Declared first so that it is destroyed last, after the Form1 built on it.
  host::ToolState state;
  ApplicationWindow application;
  MainWindow Form1(application, state, automation, messages, shell);
  if (!Form1.form().hasRequestedTermination()) {
    application.show();
    Form1.show();
  }
  // GetMessageW gives 0 for WM_QUIT and -1 on failure; the test for > 0 ends the loop on both.
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Form1.deliver(message);
  return static_cast<int>(message.wParam);
}

}  // namespace app
