#pragma once

#include "platform/socket/UniqueFd.h"

#include <string>
#include <thread>
#include <vector>

namespace platformtest {

// A raw socket server that misbehaves on purpose. It takes one connection and answers the n-th
// line it reads with the n-th entry of its script, sent as it stands; after the last entry it
// closes the connection.
class FakeServer {
 public:
  FakeServer(const std::string& path, std::vector<std::string> script);
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  ~FakeServer();

  // The lines it received, complete once the client has closed or the script has ended.
  std::vector<std::string> receivedLines();

 private:
  void serve();

  platform::UniqueFd listening_;
  std::vector<std::string> script_;
  std::vector<std::string> received_;
  std::thread thread_;
};

}  // namespace platformtest
