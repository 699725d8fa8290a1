#pragma once

#include "platform/socket/LineBuffer.h"
#include "platform/socket/UniqueFd.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

namespace benchsupport {

// How the client of a bare round trip waits for its reply: asleep in recv at once, or awake
// first for as long as the tool's client waits awake (platform::ReplyAwakeWait).
enum class ReplyWait { Blocking, Awake };

// The floor under a call over the automation socket: a request line sent over a Unix-domain
// socket pair and a reply line sent back by a plain thread, both ends reading as the protocol's
// ends do (the echo thread always blocks in recv, as the server sleeps between requests). Both
// lines end in '\n'.
class RawPingPong {
 public:
  RawPingPong(std::string request, std::string reply, ReplyWait wait = ReplyWait::Blocking);
  RawPingPong(const RawPingPong&) = delete;
  RawPingPong& operator=(const RawPingPong&) = delete;
  ~RawPingPong();

  // Sends the request and waits for the whole reply.
  void roundTrip();

  // The echo thread, for its CPU clock.
  std::thread& echoThread() { return echo_; }

 private:
  std::string request_;
  ReplyWait wait_;
  platform::UniqueFd client_;
  platform::LineBuffer received_;
  std::thread echo_;
};

// A benchmark of bare round trips of these lines, with the CPU per call of both ends.
void timeRoundTrips(benchmark::State& state, std::string request, std::string reply,
                    ReplyWait wait);

}  // namespace benchsupport
