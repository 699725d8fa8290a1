/*
 * Runs the Qt window until the event loop ends; after a refusal the loop still runs, to take the
 * queued quit.
 */
#include "app/qt/Program.h"

#include "app/qt/MainWindow.h"
#include "host/ToolState.h"

#include <QApplication>

namespace app {

int runProgram(platform::ObjectFactory& automation, forms::MessageSink& messages) {
  host::ToolState state;
  MainWindow Form1(state, automation, messages);
  if (!Form1.form().hasRequestedTermination()) Form1.show();
  return QApplication::exec();
}

}  // namespace app
