#include "platform/socket/AutomationServer.h"

#include "platform/socket/LineBuffer.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/RuntimeFolder.h"
#include "platform/socket/WireCodec.h"
#include "tests/support/ErrorAssert.h"
#include "tests/platform/socket/ServerThread.h"
#include "tests/support/EchoObject.h"
#include "tests/support/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace {

using namespace platform;
using platformtest::EchoObject;
using platformtest::expectThrowsWithText;
using platformtest::ServerThread;
using platformtest::TestRuntimeDir;

constexpr std::string_view ProgId = "Test.Echo";

// Speaks the protocol by hand, to send what no well-behaved client would.
class RawClient {
 public:
  explicit RawClient(const std::string& path) : fd_(connectLocal(path)) {}

  // A server that closes on us while we still send is seen in the reply: nothing.
  void send(std::string_view bytes) {
    try {
      sendAll(fd_.get(), bytes);
    } catch (const std::system_error&) {
    }
  }
  // The next line, or nothing when the server closed (or reset) the connection.
  std::optional<std::string> readLine() {
    try {
      return waitForLine();
    } catch (const std::system_error&) {
      return std::nullopt;
    }
  }
  std::optional<std::string> ask(std::string_view line) {
    send(line);
    return readLine();
  }
  int fd() const { return fd_.get(); }
  void close() { fd_.reset(); }

 private:
  std::optional<std::string> waitForLine() {
    for (;;) {
      if (auto line = received_.takeLine()) {
        return std::string(*line);
      }
      ReadResult read = receiveSome(fd_.get(), 4096);
      if (read.isEnd) {
        return std::nullopt;
      }
      received_.append(read.bytes);
    }
  }

  UniqueFd fd_;
  LineBuffer received_{MaxLineBytes};
};

constexpr std::string_view ReadValue =
    R"({"id":1,"object":0,"name":"Value","kind":"get","args":[]})" "\n";
constexpr std::string_view ValueIsZero = R"({"id":1,"result":{"int":0}})";

std::string failureReply(int id, std::string_view description) {
  return R"({"id":)" + std::to_string(id) + R"(,"error":{"code":2147614729,"description":")" +
         std::string(description) + R"("}})";
}

std::string socketPath(const TestRuntimeDir& runtime) {
  return runtime.folder() + "/" + std::string(ProgId);
}

TEST(AutomationServer, answersUnreadableRequestsWithoutChangingAnything) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  const struct {
    const char* name;
    std::string line;
    std::optional<std::string> reply;  // nothing: the server closes the connection
  } cases[] = {
      {"not JSON", R"({"id":3,"object":0,)" "\n", std::nullopt},
      {"no object", "[1,2]\n", std::nullopt},
      {"no id", R"({"object":0,"name":"Value","kind":"put","args":[{"int":1}]})" "\n",
       std::nullopt},
      {"unknown kind", R"({"id":7,"object":0,"name":"Value","kind":"call","args":[{"int":1}]})" "\n",
       failureReply(7, "The kind is not get, method or put: call")},
      {"put of two values",
       R"({"id":9,"object":0,"name":"Value","kind":"put","args":[{"int":1},{"int":2}]})" "\n",
       failureReply(9, "A put must carry exactly one argument")},
      {"wrong value type", R"({"id":4,"object":0,"name":"Value","kind":"put","args":[{"int":"1"}]})" "\n",
       failureReply(4, "A value does not fit its type: int")},
      {"unknown object", R"({"id":8,"object":9,"name":"Value","kind":"put","args":[{"int":1}]})" "\n",
       failureReply(8, "No object has the handle 9")},
      {"unknown object argument",
       R"({"id":8,"object":0,"name":"Value","kind":"put","args":[{"object":3}]})" "\n",
       failureReply(8, "No object has the handle 3")},
      {"release of an unknown handle", R"({"release":3})" "\n", std::nullopt},
      {"oversized line", R"({"id":5,"object":0,"name":")" + std::string(MaxLineBytes, 'x') + "\n",
       std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    RawClient client(socketPath(runtime));
    // The good request behind it is answered only when the connection goes on.
    client.send(row.line + std::string(ReadValue));
    EXPECT_EQ(client.readLine(), row.reply);
    if (row.reply) {
      EXPECT_EQ(client.readLine(), ValueIsZero) << "the connection goes on";
    }
    RawClient other(socketPath(runtime));
    EXPECT_EQ(other.ask(ReadValue), ValueIsZero) << "nothing changed and serving goes on";
  }
}

TEST(AutomationServer, forgetsAClientThatVanishesMidLine) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  RawClient vanishing(socketPath(runtime));
  vanishing.send(R"({"id":1,"object":0,"name":"Value","kind":"put","args":[{"int":)");
  vanishing.close();
  RawClient other(socketPath(runtime));
  EXPECT_EQ(other.ask(ReadValue), ValueIsZero);
}

TEST(AutomationServer, givesEachObjectResultItsOwnHandleUntilReleased) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  RawClient client(socketPath(runtime));
  const std::string child = R"({"id":1,"object":0,"name":"Child","kind":"method","args":[]})" "\n";
  const std::string live = R"({"id":2,"object":0,"name":"LiveChildren","kind":"get","args":[]})" "\n";
  EXPECT_EQ(client.ask(child), R"({"id":1,"result":{"object":1}})");
  EXPECT_EQ(client.ask(R"({"id":3,"object":0,"name":"Echo","kind":"method","args":[{"object":1}]})" "\n"),
            R"({"id":3,"result":{"object":2}})");
  EXPECT_EQ(client.ask(R"({"id":4,"object":2,"name":"Value","kind":"get","args":[]})" "\n"),
            R"({"id":4,"result":{"int":0}})");
  EXPECT_EQ(client.ask(live), R"({"id":2,"result":{"int":1}})");

  client.send(R"({"release":1})" "\n");
  EXPECT_EQ(client.ask(live), R"({"id":2,"result":{"int":1}})") << "handle 2 still holds it";
  client.send(R"({"release":2})" "\n");
  EXPECT_EQ(client.ask(live), R"({"id":2,"result":{"int":0}})");
  client.send(R"({"release":0})" "\n");
  EXPECT_EQ(client.ask(ReadValue), ValueIsZero) << "the root stays";
  EXPECT_EQ(client.ask(R"({"release":2})" "\n"), std::nullopt) << "released twice";
}

TEST(AutomationServer, dropsAConnectionsObjectsWhenItCloses) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  RawClient holder(socketPath(runtime));
  holder.ask(R"({"id":1,"object":0,"name":"Child","kind":"method","args":[]})" "\n");
  holder.close();
  RawClient other(socketPath(runtime));
  EXPECT_EQ(other.ask(R"({"id":1,"object":0,"name":"LiveChildren","kind":"get","args":[]})" "\n"),
            R"({"id":1,"result":{"int":0}})");
}

TEST(AutomationServer, refusesToStartBesideALiveServer) {
  const TestRuntimeDir runtime;
  const ServerThread live(ProgId, std::make_shared<EchoObject>());
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer(ProgId, std::make_shared<EchoObject>()); },
      "A server of this ProgID is already running: Test.Echo");
  RawClient client(socketPath(runtime));
  EXPECT_EQ(client.ask(ReadValue), ValueIsZero) << "the live one keeps its socket";
}

TEST(AutomationServer, refusesUnsafePlaces) {
  const TestRuntimeDir runtime;
  const std::string folder = runtime.makeFolder();
  std::ofstream{socketPath(runtime)};
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer(ProgId, std::make_shared<EchoObject>()); },
      "Something other than a socket is in the way: " + socketPath(runtime));
  ::chmod(folder.c_str(), 0750);
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer(ProgId, std::make_shared<EchoObject>()); },
      "The runtime folder is open to group or others: " + folder);
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer("..", std::make_shared<EchoObject>()); },
      "The ProgID is not a plain name: ..");
}

TEST(AutomationServer, makesItsFolderAndRemovesItsSocketAtTheEnd) {
  const TestRuntimeDir runtime;
  {
    const AutomationServer server(ProgId, std::make_shared<EchoObject>());
    EXPECT_EQ(server.socketPath(), socketPath(runtime));
    struct stat status {};
    ASSERT_EQ(::lstat(runtime.folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700U);
    ASSERT_EQ(::lstat(server.socketPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
  }
  EXPECT_NE(::access(socketPath(runtime).c_str(), F_OK), 0);
}

TEST(AutomationServer, replacesAStaleSocketButNotAnotherServersOne) {
  const TestRuntimeDir runtime;
  runtime.makeFolder();
  listenLocal(socketPath(runtime));
  auto first = std::make_unique<AutomationServer>(ProgId, std::make_shared<EchoObject>());
  ::unlink(socketPath(runtime).c_str());
  const ServerThread second(ProgId, std::make_shared<EchoObject>());
  first.reset();
  RawClient client(socketPath(runtime));
  EXPECT_EQ(client.ask(ReadValue), ValueIsZero);
}

class RecordingObserver : public ConnectionObserver {
 public:
  void connectionOpened(int fd) override { events.push_back("opened " + std::to_string(fd)); }
  void connectionClosing(int fd) override { events.push_back("closing " + std::to_string(fd)); }
  std::vector<std::string> events;
};

// The way an outside event loop drives it: watch the fds, call in when one is readable.
TEST(AutomationServer, canBeDrivenByAnOutsideEventLoop) {
  const TestRuntimeDir runtime;
  AutomationServer server(ProgId, std::make_shared<EchoObject>());
  RecordingObserver observer;
  server.setObserver(&observer);
  RawClient client(server.socketPath());
  client.send(ReadValue);
  server.acceptConnections();
  ASSERT_EQ(server.connectionFds().size(), 1U);
  const int fd = server.connectionFds().front();
  server.serveConnection(fd);
  EXPECT_EQ(client.readLine(), ValueIsZero);

  client.send(R"({"id":2,"object":0,"name":"Value","kind":"pu)");
  server.serveConnection(fd);
  client.send(R"(t","args":[{"int":6}]})" "\n");
  server.serveConnection(fd);
  EXPECT_EQ(client.readLine(), R"({"id":2,"result":{"int":6}})");

  client.close();
  server.serveConnection(fd);
  EXPECT_TRUE(server.connectionFds().empty());
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"opened " + std::to_string(fd),
                                      "closing " + std::to_string(fd)}));
}

TEST(AutomationServer, pollsUntilStopped) {
  const TestRuntimeDir runtime;
  AutomationServer server(ProgId, std::make_shared<EchoObject>());
  RawClient client(server.socketPath());
  client.send(ReadValue);
  EXPECT_TRUE(server.pollOnce(-1));
  EXPECT_TRUE(server.pollOnce(-1));
  EXPECT_EQ(client.readLine(), ValueIsZero);
  EXPECT_TRUE(server.pollOnce(0));
  server.stop();
  EXPECT_FALSE(server.pollOnce(-1));
}

TEST(AutomationServer, closesConnectionsOfOtherUsersWithoutAWord) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can serve another user's folder";
  }
  constexpr uid_t Nobody = 65534;
  const TestRuntimeDir runtime;
  ::mkdir(runtimeFolderPath(Nobody).c_str(), 0700);
  ASSERT_EQ(::chown(runtimeFolderPath(Nobody).c_str(), Nobody, Nobody), 0);
  AutomationServer server(ProgId, std::make_shared<EchoObject>(), Nobody);
  RawClient client(server.socketPath());
  server.acceptConnections();
  ASSERT_TRUE(server.connectionFds().empty());
  EXPECT_EQ(client.readLine(), std::nullopt);
}

}  // namespace
