/*
 * Bounces a request line and a reply line between the calling thread and an echo thread over a
 * socket pair, and times it. The constructor gives one end to the thread, roundTrip uses the
 * other, and the destructor closes that one to end the thread. Both sides read through awaitLine,
 * each with its own buffer.
 */
#include "bench/RawPingPong.h"

#include "bench/CpuClock.h"
#include "platform/socket/ClientConnection.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/WireCodec.h"

#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace benchsupport {
namespace {

constexpr std::string_view EchoGoneText = "the ping-pong's echo thread has ended";

struct SocketPair {
  platform::UniqueFd client;
  platform::UniqueFd server;
};

SocketPair makeSocketPair() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::system_error(errno, std::generic_category(), "socketpair");
  }
  return {platform::UniqueFd(ends[0]), platform::UniqueFd(ends[1])};
}

// Waits for the next whole line; false when the other end has gone.
bool awaitLine(int fd, platform::LineBuffer& buffer, ReplyWait wait = ReplyWait::Blocking) {
  // One receive may bring only part of a line, so the loop receives until the buffer yields a
  // whole one.
  while (!buffer.takeLine()) {
    // Spinning reads nothing; receiveFrom below still fetches the bytes.
    if (wait == ReplyWait::Awake) platform::spinUntilReadable(fd, platform::ReplyAwakeWait);
    if (!buffer.receiveFrom(fd)) {
      return false;
    }
  }
  return true;
}

// The request's content is ignored. Without its '\n' no reply is sent, and both ends would wait on
// each other.
void answerEachLine(const platform::UniqueFd& server, const std::string& reply) {
  platform::LineBuffer received(platform::MaxLineBytes);
  while (awaitLine(server.get(), received)) {
    platform::sendAll(server.get(), reply);
  }
}

}  // namespace

RawPingPong::RawPingPong(std::string request, std::string reply, ReplyWait wait)
    : request_(std::move(request)), wait_(wait), received_(platform::MaxLineBytes) {
  SocketPair ends = makeSocketPair();
  client_ = std::move(ends.client);
  // The thread owns the server end and the reply, so it uses no member of this object.
  echo_ = std::thread([server = std::move(ends.server), reply = std::move(reply)] {
    answerEachLine(server, reply);
  });
}

RawPingPong::~RawPingPong() {
  // The echo thread sees the end of its stream and stops.
  client_.reset();
  // Joining before the reset would never return, as the thread waits in recv until its stream
  // ends.
  echo_.join();
}

void RawPingPong::roundTrip() {
  platform::sendAll(client_.get(), request_);
  if (!awaitLine(client_.get(), received_, wait_)) {
    throw std::runtime_error(std::string(EchoGoneText));
  }
}

void timeRoundTrips(benchmark::State& state, std::string request, std::string reply,
                    ReplyWait wait) {
  RawPingPong pingPong(std::move(request), std::move(reply), wait);
  // The echo thread must already be running for its clock to be taken, so pingPong is built first.
  CallCpu cpu(CpuClock::ofThisThread(), CpuClock::ofThread(pingPong.echoThread()));
  for (auto _ : state) {
    pingPong.roundTrip();
  }
  cpu.pause();
  cpu.report(state, static_cast<double>(state.iterations()));
}

}  // namespace benchsupport
