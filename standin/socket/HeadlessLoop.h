#pragma once

#include "standin/socket/ServeLoop.h"

namespace standin {

// Serves from the server's own poll loop, without a window.
class HeadlessLoop : public ServeLoop {
 public:
  void run(Level& level, std::mutex& levelMutex, platform::AutomationServer& server,
           const ProgramOptions& options) override;
  void stop(platform::AutomationServer& server) noexcept override;
};

}  // namespace standin
