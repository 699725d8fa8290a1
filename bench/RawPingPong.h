#pragma once

#include "platform/socket/LineBuffer.h"
#include "platform/socket/UniqueFd.h"

#include <string>
#include <thread>

namespace benchsupport {

// The floor under a call over the automation socket: a request line sent over a Unix-domain
// socket pair and a reply line sent back by a plain thread, both ends reading as the protocol's
// ends do. Both lines end in '\n'.
class RawPingPong {
 public:
  RawPingPong(std::string request, std::string reply);
  RawPingPong(const RawPingPong&) = delete;
  RawPingPong& operator=(const RawPingPong&) = delete;
  ~RawPingPong();

  // Sends the request and waits for the whole reply.
  void roundTrip();

 private:
  std::string request_;
  platform::UniqueFd client_;
  platform::LineBuffer received_;
  std::thread echo_;
};

}  // namespace benchsupport
