#include "bench/RawPingPong.h"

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
bool awaitLine(int fd, platform::LineBuffer& buffer) {
  while (!buffer.takeLine()) {
    if (!buffer.receiveFrom(fd)) {
      return false;
    }
  }
  return true;
}

void answerEachLine(const platform::UniqueFd& server, const std::string& reply) {
  platform::LineBuffer received(platform::MaxLineBytes);
  while (awaitLine(server.get(), received)) {
    platform::sendAll(server.get(), reply);
  }
}

}  // namespace

RawPingPong::RawPingPong(std::string request, std::string reply)
    : request_(std::move(request)), received_(platform::MaxLineBytes) {
  SocketPair ends = makeSocketPair();
  client_ = std::move(ends.client);
  echo_ = std::thread([server = std::move(ends.server), reply = std::move(reply)] {
    answerEachLine(server, reply);
  });
}

RawPingPong::~RawPingPong() {
  // The echo thread sees the end of its stream and stops.
  client_.reset();
  echo_.join();
}

void RawPingPong::roundTrip() {
  platform::sendAll(client_.get(), request_);
  if (!awaitLine(client_.get(), received_)) {
    throw std::runtime_error(std::string(EchoGoneText));
  }
}

}  // namespace benchsupport
