// The stand-in's memory under floods from the most connections it serves, read from the kernel
// as the program's peak resident size.

#include "platform/socket/LocalSocket.h"
#include "platform/socket/UniqueFd.h"
#include "tests/support/socket/RawConnection.h"
#include "tests/support/socket/StandinProcess.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace standintest;

constexpr std::size_t MaxConnections = 256;
constexpr std::size_t LineBytes = std::size_t{1} << 20;
// The bound the server must keep, whatever its peers send.
constexpr std::size_t PeakBound = 400'000'000;
// A flood that makes no progress for this long has gone as far as the server lets it.
constexpr std::chrono::seconds StallTime{3};
constexpr std::chrono::milliseconds DrainStep{10};

constexpr std::string_view VersionRequest =
    R"({"id":2,"object":0,"name":"Version","kind":"get","args":[]})" "\n";
constexpr std::string_view VersionReply = R"({"id":2,"result":{"double":8.5}})";

// `head` filled with `fill` up to exactly LineBytes, then `tail`.
std::string lineOf(std::string_view head, char fill, std::string_view tail) {
  return std::string(head) + std::string(LineBytes - head.size() - tail.size(), fill) +
         std::string(tail);
}

// A well-formed request of exactly LineBytes whose ignored member nests as deep as it can.
std::string deeplyNestedRequest() {
  const std::string head = R"({"id":1,"object":0,"name":"Version","kind":"get","args":[],"x":)";
  const std::size_t depth = (LineBytes - head.size() - 1) / 2;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  return head + nested + std::string(LineBytes - head.size() - nested.size() - 1, ' ') + "}\n";
}

// A line of LineBytes whose failure would repeat its kind.
std::string unknownKindLine() {
  return lineOf(R"({"id":1,"object":0,"name":"Version","kind":")", 'k', R"(","args":[]})") + "\n";
}

// Peers that each send the same bytes as fast as the server takes them, and read nothing.
class Flood {
 public:
  Flood(const std::string& socketPath, std::size_t peers) {
    for (std::size_t index = 0; index < peers; ++index) {
      peers_.push_back({platform::connectLocal(socketPath), 0});
    }
  }

  // Sends `bytes` on every peer until all is sent or the server stops taking it.
  void send(const std::string& bytes) {
    for (;;) {
      std::vector<pollfd> waiting;
      for (Peer& peer : peers_) {
        sendSome(peer, bytes);
        if (peer.fd.isOpen() && peer.sent < bytes.size()) {
          waiting.push_back({peer.fd.get(), POLLOUT, 0});
        }
      }
      if (waiting.empty()) return;
      const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(StallTime);
      if (::poll(waiting.data(), waiting.size(), static_cast<int>(timeout.count())) <= 0) return;
    }
  }

  // Waits until the server has read all that was sent, or has stopped reading.
  void waitUntilRead() const {
    const auto deadline = std::chrono::steady_clock::now() + StallTime;
    while (std::chrono::steady_clock::now() < deadline && !isAllRead()) {
      std::this_thread::sleep_for(DrainStep);
    }
  }

  void close() { peers_.clear(); }

 private:
  struct Peer {
    platform::UniqueFd fd;
    std::size_t sent;
  };

  static void sendSome(Peer& peer, const std::string& bytes) {
    while (peer.fd.isOpen() && peer.sent < bytes.size()) {
      const ssize_t count = ::send(peer.fd.get(), bytes.data() + peer.sent,
                                   bytes.size() - peer.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (count > 0) {
        peer.sent += static_cast<std::size_t>(count);
        continue;
      }
      if (errno != EAGAIN && errno != EWOULDBLOCK) peer.fd.reset();
      return;
    }
  }

  bool isAllRead() const {
    for (const Peer& peer : peers_) {
      int unread = 0;
      if (peer.fd.isOpen() && ::ioctl(peer.fd.get(), SIOCOUTQ, &unread) == 0 && unread > 0) {
        return false;
      }
    }
    return true;
  }

  std::vector<Peer> peers_;
};

bool isServingANewPeer(const std::string& socketPath) {
  RawConnection peer(socketPath);
  peer.send(std::string(VersionRequest));
  return peer.readLine() == VersionReply;
}

TEST(ServerMemory, staysWithinItsBoundUnderFloodsFromTheMostConnections) {
  const struct {
    const char* name;
    std::size_t peers;
    std::string bytes;
  } floods[] = {
      {"each peer holds an unfinished line of the longest length", MaxConnections,
       lineOf(R"({"id":1,"object":0,"name":")", 'x', "")},
      {"each peer sends a request nested as deep as it can be, then stays", MaxConnections,
       deeplyNestedRequest()},
      {"each peer sends long lines whose failures would repeat their kind, reading none",
       MaxConnections - 1, unknownKindLine() + unknownKindLine()},
  };
  for (const auto& flood : floods) {
    SCOPED_TRACE(flood.name);
    const platformtest::TestRuntimeDir runtime;
    StandinProcess server(runtime.base(), {"--headless"});
    ASSERT_TRUE(server.readLine()) << server.errorOutput();
    const std::string socketPath = runtime.folder() + "/JED.App";
    Flood peers(socketPath, flood.peers);
    peers.send(flood.bytes);
    peers.waitUntilRead();
    peers.close();
    EXPECT_TRUE(isServingANewPeer(socketPath)) << server.errorOutput();
    const std::size_t peak = server.peakResidentBytes();
    std::cout << flood.name << ": peak resident " << peak / 1'000'000 << " MB, bound "
              << PeakBound / 1'000'000 << " MB\n";
    EXPECT_LT(peak, PeakBound);
  }
}

}  // namespace
