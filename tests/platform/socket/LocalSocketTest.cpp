#include "platform/socket/LocalSocket.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Long enough that a wait which ran out its time instead of ending at the event shows plainly.
constexpr auto LongWait = 20s;

struct SocketPair {
  SocketPair() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    client = platform::UniqueFd(ends[0]);
    server = platform::UniqueFd(ends[1]);
  }
  platform::UniqueFd client;
  platform::UniqueFd server;
};

// The awake wait ends when the reply is there, has come meanwhile, or the peer has gone, and
// takes nothing from the socket.
TEST(LocalSocket, awakeWaitEndsAtTheReplyOrThePeersEnd) {
  const struct {
    const char* name;
    std::function<void(SocketPair&)> event;
    bool isDelayed;
    const char* left;
  } cases[] = {
      {"reply already there", [](SocketPair& ends) { platform::sendAll(ends.server.get(), "r\n"); },
       false, "r\n"},
      {"reply comes while waiting",
       [](SocketPair& ends) { platform::sendAll(ends.server.get(), "r\n"); }, true, "r\n"},
      {"peer ended", [](SocketPair& ends) { ends.server.reset(); }, false, ""},
      {"peer ends while waiting", [](SocketPair& ends) { ends.server.reset(); }, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SocketPair ends;
    std::thread later;
    if (c.isDelayed) {
      later = std::thread([&] {
        std::this_thread::sleep_for(20ms);
        c.event(ends);
      });
    } else {
      c.event(ends);
    }
    const auto start = std::chrono::steady_clock::now();
    platform::spinUntilReadable(ends.client.get(), LongWait);
    EXPECT_LT(std::chrono::steady_clock::now() - start, LongWait / 2);
    if (later.joinable()) later.join();
    EXPECT_EQ(platform::receiveSome(ends.client.get(), 16).bytes, c.left);
  }
}

TEST(LocalSocket, awakeWaitEndsWhenItsTimeHasPassed) {
  SocketPair ends;
  platform::spinUntilReadable(ends.client.get(), 1ms);
  platform::sendAll(ends.server.get(), "late\n");
  EXPECT_EQ(platform::receiveSome(ends.client.get(), 16).bytes, "late\n");
}

}  // namespace
