#pragma once

#include <mutex>

namespace platform {
class AutomationServer;
}

namespace standin {

class Level;
struct ProgramOptions;

// How jed-standin spends its life serving the level: with or without a window.
class ServeLoop {
 public:
  virtual ~ServeLoop() = default;

  // Serves `level` through `server` until stop() or the loop's own end (its window closed).
  // Every call the server makes on the level holds `levelMutex`; so must any other thread's
  // use of it.
  virtual void run(Level& level, std::mutex& levelMutex, platform::AutomationServer& server,
                   const ProgramOptions& options) = 0;
  // Makes run() return. Called on the thread that watches for SIGINT and SIGTERM.
  virtual void stop(platform::AutomationServer& server) noexcept = 0;
};

}  // namespace standin
