#pragma once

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
  virtual void run(Level& level, platform::AutomationServer& server,
                   const ProgramOptions& options) = 0;
  // Makes run() return. Called on the thread that watches for SIGINT and SIGTERM.
  virtual void stop(platform::AutomationServer& server) noexcept = 0;
};

}  // namespace standin
