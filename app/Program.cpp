/*
 * Runs the window and the event loop; state comes first because the window refers to it and must
 * go before it.
 */
#include "app/Program.h"

#include "app/Main.h"
#include "host/ToolState.h"

#include <QApplication>

namespace app {

int runProgram(platform::ObjectFactory& automation, MessageSink& messages) {
  host::ToolState state;
  TForm1 Form1(state, automation, messages);
  if (!Form1.hasRequestedTermination()) Form1.show();
  return QApplication::exec();
}

}  // namespace app
