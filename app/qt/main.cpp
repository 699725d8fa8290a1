/*
 * Answers information requests, refuses arguments that Qt leaves over, then runs the program; each
 * path's result becomes the exit code.
 */
#include "app/qt/AppIdentity.h"
#include "app/qt/MessageBoxSink.h"
#include "app/qt/Program.h"
#include "app/qt/ProgramArguments.h"
#include "platform/socket/SocketObjectFactory.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[]) {
  std::setlocale(LC_ALL, "");
  // Before Qt, which needs a display.
  if (const auto answer = app::answerInformationRequest(argc, argv)) {
    return app::printAnswer(*answer);
  }
  QApplication application(argc, argv);
  // Has to follow the construction above, which takes Qt's own options out of the arguments.
  if (const auto refusal = app::refuseArgumentsLeftByQt()) return app::printAnswer(*refusal);
  app::applyIdentity(application);
  platform::SocketObjectFactory automation;
  app::MessageBoxSink messages;
  return app::runProgram(automation, messages);
}
