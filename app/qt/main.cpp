#include "app/qt/AppIdentity.h"
#include "app/qt/MessageBoxSink.h"
#include "app/qt/Program.h"
#include "platform/socket/SocketObjectFactory.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[]) {
  std::setlocale(LC_ALL, "");
  QApplication application(argc, argv);
  app::applyIdentity(application);
  platform::SocketObjectFactory automation;
  app::MessageBoxSink messages;
  return app::runProgram(automation, messages);
}
