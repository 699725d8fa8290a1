#pragma once

#include "platform/socket/AutomationServer.h"

#include <string_view>
#include <thread>

namespace platformtest {

// A real AutomationServer driven by its own loop in a thread of the test. It is made in the
// calling thread, so a refusal to start throws there.
class ServerThread {
 public:
  ServerThread(std::string_view progId, platform::ObjectRef root);
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;
  ~ServerThread();

  const platform::AutomationServer& server() const { return server_; }

 private:
  platform::AutomationServer server_;
  std::thread thread_;
};

}  // namespace platformtest
