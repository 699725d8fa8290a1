#include "standin/view/WindowLoop.h"

#include "standin/view/EditorWindow.h"
#include "standin/ProgramOptions.h"
#include "standin/view/ServingThread.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace standin {

WindowLoop::WindowLoop() : stopEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!stopEvent_.isOpen()) stopEventError_ = std::error_code(errno, std::generic_category());
}

void WindowLoop::run(Level& level, std::mutex& levelMutex, platform::AutomationServer& server,
                     const ProgramOptions& options) {
  if (stopEventError_) throw std::system_error(stopEventError_, "eventfd");
  // Qt keeps pointers to these for the application's life.
  char name[] = "jed-standin";
  char* arguments[] = {name, nullptr};
  int argumentCount = 1;
  QApplication application(argumentCount, arguments);
  QSocketNotifier stopNotifier(stopEvent_.get(), QSocketNotifier::Read);
  // Not quit(), which newer Qt turns into closing the windows, where the window would ask about
  // unsaved changes: a stop signal ends the program unasked.
  QObject::connect(&stopNotifier, &QSocketNotifier::activated, &application,
                   [] { QCoreApplication::exit(0); });
  EditorWindow window(level, levelMutex, options.levelFile);
  window.setSavedOnExit(options.saveOnExitFile.has_value());
  // Started once the window listens to the level, and stopped before it goes.
  const ServingThread serving(server);
  window.show();
  QApplication::exec();
}

void WindowLoop::stop(platform::AutomationServer&) noexcept {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stopEvent_.get(), &one, sizeof one);
}

}  // namespace standin
