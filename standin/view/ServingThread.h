#pragma once

#include <thread>

namespace platform {
class AutomationServer;
}

namespace standin {

// Serves the automation server from a thread of its own, as the headless program serves from
// its main thread, so that no call waits for the window to draw or to handle its events. The
// server's calls on the level hold the level's mutex (see GuardedObject). Stops the server and
// waits for the thread when it goes; the server must outlive it.
class ServingThread {
 public:
  explicit ServingThread(platform::AutomationServer& server);
  ServingThread(const ServingThread&) = delete;
  ServingThread& operator=(const ServingThread&) = delete;
  ~ServingThread();

 private:
  void serve();

  platform::AutomationServer& server_;
  std::thread thread_;
};

}  // namespace standin
