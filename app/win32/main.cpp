#include "app/win32/MessageBoxSink.h"
#include "app/win32/Program.h"
#include "app/win32/WebPageOpener.h"
#include "platform/ObjectFactory.h"

#include <windows.h>

#include <clocale>

namespace {

// Stands where the COM client's factory goes once it is built: without it no editor can be
// reached, which the window reports as such.
class NoAutomation : public platform::ObjectFactory {
 public:
  platform::ObjectRef createObject(std::string_view) override {
    throw platform::ObjectCreationError("no automation client");
  }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::setlocale(LC_ALL, "");
  NoAutomation automation;
  app::MessageBoxSink messages;
  app::ShellWebPageOpener shell;
  return app::runProgram(automation, messages, shell);
}
