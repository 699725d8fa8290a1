/*
 * Tests a local-socket automation server by sending it JSON request lines and comparing its
 * replies. Some tests let the server run on a thread of its own and talk to it through a waiting
 * client. Others hold the server directly and step it through acceptConnections, serveConnection
 * or pollOnce; there a client may wait for a reply only once the server has been stepped far
 * enough, or from a second thread. The runtime folder is declared before server and clients in
 * each test, so it is destroyed after them.
 */
#include "platform/socket/AutomationServer.h"

#include "platform/socket/LineBuffer.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/RuntimeFolder.h"
#include "platform/socket/WireCodec.h"
#include "tests/support/ErrorAssert.h"
#include "tests/platform/socket/ServerThread.h"
#include "tests/support/EchoObject.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <atomic>
#include <latch>
#include <fstream>
#include <optional>
#include <thread>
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
  // Looks in the buffer before reading the socket, so when one read brings two replies, the second
  // is returned by the next call without another read. A line cut off by the end of the connection
  // is dropped and reported as nothing.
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

// The newline that ends a request stands in a second literal, because inside a raw literal it
// would be a backslash and an n.
constexpr std::string_view ReadValue =
    R"({"id":1,"object":0,"name":"Value","kind":"get","args":[]})" "\n";
// Has no newline, since readLine returns lines without theirs.
constexpr std::string_view ValueIsZero = R"({"id":1,"result":{"int":0}})";

// The failures expected in these tests share one code; the id and the description differ. The
// description goes in unescaped, so it must not contain quotes or backslashes.
std::string failureReply(int id, std::string_view description) {
  return R"({"id":)" + std::to_string(id) + R"(,"error":{"code":2147614729,"description":")" +
         std::string(description) + R"("}})";
}

// Builds a request to object 0, the root. The arguments are JSON already, separated by commas if
// there are several; an empty string gives "args":[]. The name and kind are not escaped.
std::string callLine(int id, std::string_view name, std::string_view kind,
                     const std::string& args) {
  return R"({"id":)" + std::to_string(id) + R"(,"object":0,"name":")" + std::string(name) +
         R"(","kind":")" + std::string(kind) + R"(","args":[)" + args + "]}\n";
}

// A size of 3 gives {"string":"xxx"}, so the value is 13 bytes longer than its text.
std::string stringValue(std::size_t size) {
  return R"({"string":")" + std::string(size, 'x') + R"("})";
}

// Counts copies, not bytes: 15 copies of a two-byte UTF-8 character make 30 bytes.
std::string repeated(std::string_view text, std::size_t count) {
  std::string repeats;
  for (std::size_t index = 0; index < count; ++index) {
    repeats += text;
  }
  return repeats;
}

// Works the path out independently of the server; makesItsFolderAndRemovesItsSocketAtTheEnd checks
// that the two agree.
std::string socketPath(const TestRuntimeDir& runtime) {
  return runtime.folder() + "/" + std::string(ProgId);
}

TEST(AutomationServer, answersUnreadableRequestsWithoutChangingAnything) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  // Quoted input is cut to at most 32 bytes, without splitting a character. The 100,000 k's leave
  // 32. The type name is an a and 100 two-byte characters: the a and 15 of them make 31 bytes, and
  // a sixteenth would make 33, so 15 remain. In the oversized row the name alone is MaxLineBytes
  // long, so the line as a whole passes the limit.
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
      {"unknown kind of many bytes",
       callLine(7, "Value", std::string(100'000, 'k'), R"({"int":1})"),
       failureReply(7, "The kind is not get, method or put: " + std::string(32, 'k') + "...")},
      {"unknown type of many bytes, cut between characters",
       callLine(7, "Value", "put", "{\"a" + repeated("\u00e9", 100) + "\":1}"),
       failureReply(7, "A value has an unknown type: a" + repeated("\u00e9", 15) + "...")},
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
      {"NUL byte behind a request",
       R"({"id":6,"object":0,"name":"Value","kind":"put","args":[{"int":1}]})" + std::string(1, '\0') +
           "\n",
       std::nullopt},
      {"oversized line", R"({"id":5,"object":0,"name":")" + std::string(MaxLineBytes, 'x') + "\n",
       std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row gets its own connection, because some rows end with the server closing it.
    RawClient client(socketPath(runtime));
    // The good request behind it is answered only when the connection goes on.
    client.send(row.line + std::string(ReadValue));
    EXPECT_EQ(client.readLine(), row.reply);
    if (row.reply) {
      EXPECT_EQ(client.readLine(), ValueIsZero) << "the connection goes on";
    }
    RawClient other(socketPath(runtime));
    // The server and its root object are shared by the rows, so a put of 1 that had slipped
    // through would show here as a 1 and go on showing in later rows.
    EXPECT_EQ(other.ask(ReadValue), ValueIsZero) << "nothing changed and serving goes on";
  }
}

TEST(AutomationServer, forgetsAClientThatVanishesMidLine) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  RawClient vanishing(socketPath(runtime));
  // The request stops inside its argument and has no newline, so the server holds part of a line
  // when the connection ends. Had the put been carried out, the read below would not find 0.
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
  // Echo returns the object it was given, and that object gets a second handle rather than its old
  // one. Handles 1 and 2 now lead to the same child, which is why one live child is counted below.
  EXPECT_EQ(client.ask(R"({"id":3,"object":0,"name":"Echo","kind":"method","args":[{"object":1}]})" "\n"),
            R"({"id":3,"result":{"object":2}})");
  EXPECT_EQ(client.ask(R"({"id":4,"object":2,"name":"Value","kind":"get","args":[]})" "\n"),
            R"({"id":4,"result":{"int":0}})");
  EXPECT_EQ(client.ask(live), R"({"id":2,"result":{"int":1}})");

  // A release is not answered. The next request on the same connection shows its effect, as the
  // server takes the lines of a connection in order.
  client.send(R"({"release":1})" "\n");
  EXPECT_EQ(client.ask(live), R"({"id":2,"result":{"int":1}})") << "handle 2 still holds it";
  client.send(R"({"release":2})" "\n");
  EXPECT_EQ(client.ask(live), R"({"id":2,"result":{"int":0}})");
  client.send(R"({"release":0})" "\n");
  EXPECT_EQ(client.ask(ReadValue), ValueIsZero) << "the root stays";
  // Handle 2 is already gone, so this counts as the release of an unknown handle, which closes the
  // connection.
  EXPECT_EQ(client.ask(R"({"release":2})" "\n"), std::nullopt) << "released twice";
}

// A peer could ask for objects without end: the peers together hold at most MaxHeldObjects, a
// call beyond it fails and hands out none of its objects, and a release makes room again.
TEST(AutomationServer, givesOutNoMoreObjectsInAllThanItsBound) {
  constexpr std::size_t Batch = 1024;
  // Makes the filling loop end exactly at the bound, with half of the objects held by each client:
  // the batch at 0 goes to the first, at 1024 to the second, at 2048 to the first again.
  static_assert(MaxHeldObjects % (2 * Batch) == 0);
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  RawClient first(socketPath(runtime));
  RawClient second(socketPath(runtime));
  const std::string child = R"({"id":1,"object":0,"name":"Child","kind":"method","args":[]})" "\n";
  std::string children;
  for (std::size_t index = 0; index < Batch; ++index) {
    children += child;
  }
  for (std::size_t held = 0; held < MaxHeldObjects; held += Batch) {
    RawClient& holder = held % (2 * Batch) == 0 ? first : second;
    holder.send(children);
    // The replies of a batch are read before the next one is sent, so they do not pile up unread.
    for (std::size_t index = 0; index < Batch; ++index) {
      // Only the start is compared, because the handle differs from reply to reply.
      ASSERT_TRUE(holder.readLine().value_or("").starts_with(R"({"id":1,"result":{"object":)"));
    }
  }
  const std::string tooMany = failureReply(
      1, "The server's peers hold as many objects as it gives out: release some first");
  // The second client holds just half of the bound itself, so this failure shows that the objects
  // of both are counted together.
  EXPECT_EQ(second.ask(child), tooMany);

  first.send(R"({"release":1})" "\n");
  // Needs two places, one for the result and one for the object passed by reference, while the
  // release above freed a single one. The call must fail as a whole; the child asked for next then
  // takes that one place, and the server is full again.
  const std::string twoObjects =
      R"({"id":1,"object":0,"name":"Echo","kind":"method","args":[{"object":0,"ref":true}]})" "\n";
  EXPECT_EQ(second.ask(twoObjects), tooMany) << "a result and a by-reference object";
  EXPECT_TRUE(second.ask(child).value_or("").starts_with(R"({"id":1,"result":{"object":)"))
      << "the failed call took no room";
  EXPECT_EQ(first.ask(child), tooMany);
}

TEST(AutomationServer, dropsAConnectionsObjectsWhenItCloses) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  RawClient holder(socketPath(runtime));
  // Waits for the reply, so the child exists before the connection closes.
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
  // The failed start must neither remove nor replace the socket of the server that is running.
  EXPECT_EQ(client.ask(ReadValue), ValueIsZero) << "the live one keeps its socket";
}

TEST(AutomationServer, refusesUnsafePlaces) {
  const TestRuntimeDir runtime;
  const std::string folder = runtime.makeFolder();
  // Leaves an empty ordinary file where the socket should go.
  std::ofstream{socketPath(runtime)};
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer(ProgId, std::make_shared<EchoObject>()); },
      "Something other than a socket is in the way: " + socketPath(runtime));
  ::chmod(folder.c_str(), 0750);
  // The ordinary file is still in place, so this message also shows that the folder is checked
  // before the socket's path.
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer(ProgId, std::make_shared<EchoObject>()); },
      "The runtime folder is open to group or others: " + folder);
  // As a file name this would lead out of the folder. The folder is still open to its group here,
  // so the name is checked first of all.
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer("..", std::make_shared<EchoObject>()); },
      "The ProgID is not a plain name: ..");
}

TEST(AutomationServer, makesItsFolderAndRemovesItsSocketAtTheEnd) {
  const TestRuntimeDir runtime;
  {
    // Lives in an inner block, so that its destructor has run when the last line looks for the
    // socket.
    const AutomationServer server(ProgId, std::make_shared<EchoObject>());
    EXPECT_EQ(server.socketPath(), socketPath(runtime));
    struct stat status {};
    // Unlike stat, lstat does not follow a symbolic link, so the folder and the socket must
    // themselves be what is checked.
    ASSERT_EQ(::lstat(runtime.folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700U);
    ASSERT_EQ(::lstat(server.socketPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
  }
  EXPECT_NE(::access(socketPath(runtime).c_str(), F_OK), 0);
}

TEST(AutomationServer, replacesAStaleSocketButRemovesNoSocketButItsOwn) {
  const TestRuntimeDir runtime;
  runtime.makeFolder();
  // The returned descriptor is dropped at once. That closes the socket but leaves its file behind,
  // as a server that died would.
  listenLocal(socketPath(runtime));
  auto server = std::make_unique<AutomationServer>(ProgId, std::make_shared<EchoObject>());
  ::unlink(socketPath(runtime).c_str());
  // Puts a different socket at the path the server had used. The server must notice on destruction
  // that the file there is no longer its own, and leave it.
  const UniqueFd other = listenLocal(socketPath(runtime));
  server.reset();
  EXPECT_EQ(::access(socketPath(runtime).c_str(), F_OK), 0);
}

// The lock beside the socket is what decides: while another holds it, even a dead socket is
// not replaced.
TEST(AutomationServer, leavesTheSocketAloneWhileAnotherHoldsItsLock) {
  const TestRuntimeDir runtime;
  runtime.makeFolder();
  listenLocal(socketPath(runtime));
  const std::string lockPath = socketPath(runtime) + ".lock";
  // A flock lock belongs to the open file, not to the process, so holding it here also keeps out a
  // server in this same process that opens the file anew.
  const UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
  expectThrowsWithText<AutomationServerError>(
      [] { AutomationServer(ProgId, std::make_shared<EchoObject>()); },
      "A server of this ProgID is already running: Test.Echo");
  EXPECT_EQ(::access(socketPath(runtime).c_str(), F_OK), 0);
}

// Two servers starting at once over a dead socket: one serves, the other refuses to start.
TEST(AutomationServer, letsOneOfTwoServersStartingAtOnceTakeTheSocket) {
  // Whether the two starts really overlap is up to the scheduler, hence the many rounds.
  constexpr int Trials = 150;
  const TestRuntimeDir runtime;
  runtime.makeFolder();
  for (int trial = 0; trial < Trials; ++trial) {
    SCOPED_TRACE(trial);
    listenLocal(socketPath(runtime));
    std::unique_ptr<AutomationServer> servers[2];
    std::latch start(2);
    const auto startServer = [&start](std::unique_ptr<AutomationServer>& server) {
      // Holds each thread until both have arrived, so that the two constructors run as close
      // together as possible.
      start.arrive_and_wait();
      // Losing the race leaves the pointer null. Another kind of exception would escape the thread
      // and end the test program.
      try {
        server = std::make_unique<AutomationServer>(ProgId, std::make_shared<EchoObject>());
      } catch (const AutomationServerError&) {
      }
    };
    std::thread first(startServer, std::ref(servers[0]));
    std::thread second(startServer, std::ref(servers[1]));
    first.join();
    second.join();
    // Compares the two null checks with each other, so it fails both when neither server started
    // and when both did.
    ASSERT_NE(servers[0] == nullptr, servers[1] == nullptr) << "exactly one started";
    AutomationServer& started = servers[0] ? *servers[0] : *servers[1];
    // Connecting by path and then accepting on the winner shows that the file at the path is the
    // winner's socket, and not one left by the loser.
    const UniqueFd client = connectLocal(socketPath(runtime));
    started.acceptConnections();
    ASSERT_EQ(started.connectionFds().size(), 1U) << "the socket leads to the one that started";
  }
}

// Served a step at a time: a request split over reads is answered once it is whole.
TEST(AutomationServer, answersARequestSplitOverReadsOnceItIsWhole) {
  const TestRuntimeDir runtime;
  AutomationServer server(ProgId, std::make_shared<EchoObject>());
  RawClient client(server.socketPath());
  client.send(ReadValue);
  server.acceptConnections();
  ASSERT_EQ(server.connectionFds().size(), 1U);
  // This is the server's end of the connection, not the client's own descriptor.
  const int fd = server.connectionFds().front();
  server.serveConnection(fd);
  EXPECT_EQ(client.readLine(), ValueIsZero);

  // Breaks off inside the word put. The first serveConnection can only store this part; the second
  // completes the line and carries out the put of 6.
  client.send(R"({"id":2,"object":0,"name":"Value","kind":"pu)");
  server.serveConnection(fd);
  client.send(R"(t","args":[{"int":6}]})" "\n");
  server.serveConnection(fd);
  EXPECT_EQ(client.readLine(), R"({"id":2,"result":{"int":6}})");

  client.close();
  // Reading the end of the connection is what makes the server drop it.
  server.serveConnection(fd);
  EXPECT_TRUE(server.connectionFds().empty());
}

// Polls until `isDone` or a bounded number of rounds has passed.
template <typename Done>
void pollUntil(AutomationServer& server, Done isDone) {
  constexpr int MaxRounds = 2000;
  // The condition is tested before each round, so one that already holds costs no polling.
  for (int round = 0; round < MaxRounds && !isDone(); ++round) {
    server.pollOnce(10);
  }
}

// A reply bigger than the socket takes at once waits for its peer; others are served meanwhile.
TEST(AutomationServer, keepsARepliesUntilThePeerTakesThemServingOthersMeanwhile) {
  constexpr std::size_t BigText = 900 * 1024;
  const TestRuntimeDir runtime;
  AutomationServer server(ProgId, std::make_shared<EchoObject>());
  RawClient slow(server.socketPath());
  std::atomic<bool> isSent = false;
  // This thread has to drive the server, so the large request is sent from another: a send bigger
  // than the socket's buffers waits until the server reads.
  std::thread sender([&] {
    slow.send(callLine(1, "Echo", "method", stringValue(BigText)));
    isSent = true;
  });
  pollUntil(server, [&isSent] { return isSent.load(); });
  sender.join();
  ASSERT_EQ(server.connectionFds().size(), 1U);

  RawClient other(server.socketPath());
  std::atomic<bool> isAnswered = false;
  std::thread asker([&] {
    EXPECT_EQ(other.ask(ReadValue), ValueIsZero);
    isAnswered = true;
  });
  pollUntil(server, [&isAnswered] { return isAnswered.load(); });
  asker.join();

  // A plain variable is enough, because it is read only after the thread that writes it has been
  // joined.
  std::optional<std::string> reply;
  std::atomic<bool> isRead = false;
  std::thread reader([&] {
    reply = slow.readLine();
    isRead = true;
  });
  pollUntil(server, [&isRead] { return isRead.load(); });
  reader.join();
  EXPECT_EQ(reply, R"({"id":1,"result":)" + stringValue(BigText) + "}");
}

// The replies of one read of requests can be far more than the requests: a peer that takes
// none of them is dropped rather than kept at any cost.
TEST(AutomationServer, dropsAPeerWhoseUntakenRepliesPassTheBound) {
  // The 500 replies of 900 KiB come to about 439 MiB, asked for by short requests. The test stops
  // reading at 32 MiB, so a server that kept everything would reach that limit and fail the check.
  constexpr std::size_t BigText = 900 * 1024;
  constexpr int Requests = 500;
  constexpr std::size_t MaxRead = 32 * 1024 * 1024;
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  RawClient client(socketPath(runtime));
  // Stores the big text in the shared root, so that each short get after it brings a reply of that
  // size.
  ASSERT_TRUE(client.ask(callLine(1, "Value", "put", stringValue(BigText))));
  std::string requests;
  for (int id = 2; id < 2 + Requests; ++id) {
    requests += callLine(id, "Value", "get", "");
  }
  // Sends the whole run of requests before reading a single reply, which lets the replies pile up
  // at the server.
  client.send(requests);
  std::size_t read = 0;
  while (read < MaxRead) {
    const std::optional<std::string> line = client.readLine();
    if (!line) {
      break;
    }
    read += line->size();
  }
  EXPECT_LT(read, MaxRead) << "the server closed the connection";
  RawClient other(socketPath(runtime));
  // The value is now the big text, so the test asks only for some reply and not for ValueIsZero.
  EXPECT_TRUE(other.ask(ReadValue)) << "still serving";
}

// Serves until a round finds nothing more to do.
void pollUntilIdle(AutomationServer& server) {
  constexpr int MaxRounds = 2000;
  for (int round = 0; round < MaxRounds; ++round) {
    server.pollOnce(10);
    if (server.lastPoll().readyCount == 0 && !server.hasReadsPending()) {
      return;
    }
  }
}

// Each peer stays within its own bound, but together they pass the bound of all: those that
// have taken nothing the longest go, and a peer that reads its long reply is still served.
TEST(AutomationServer, keepsTheUntakenRepliesOfAllPeersWithinOneBound) {
  constexpr std::size_t HeldText = 512 * 1024;
  constexpr std::size_t EchoedText = 1000 * 1000;
  constexpr int Hoarders = 96;
  // The replies come to 96 times 512 KiB, or 48 MiB. Even if the sockets had taken half of that,
  // the remaining 24 MiB would still pass the common bound.
  static_assert(Hoarders * HeldText / 2 > MaxUnsentBytesInAll);
  const TestRuntimeDir runtime;
  const auto root = std::make_shared<EchoObject>();
  std::vector<Argument> held{Argument{std::string(HeldText, 'x'), false}};
  // Set on the root directly, before there is a server, so the big text need not go through a
  // socket.
  root->invoke("Value", CallKind::Put, held);
  AutomationServer server(ProgId, root);
  std::vector<std::unique_ptr<RawClient>> hoarders;
  for (int index = 0; index < Hoarders; ++index) {
    hoarders.push_back(std::make_unique<RawClient>(server.socketPath()));
    hoarders.back()->send(callLine(1, "Value", "get", ""));
    // The listening socket holds few connections not yet taken.
    server.acceptConnections();
  }
  // The hoarders read nothing, so what the sockets do not take stays with the server and counts
  // towards the common bound.
  pollUntilIdle(server);
  const std::size_t kept = server.connectionFds().size();
  EXPECT_LT(kept, static_cast<std::size_t>(Hoarders)) << "some peers went";
  EXPECT_GT(kept, 0U) << "not all of them";

  RawClient reader(server.socketPath());
  std::optional<std::string> reply;
  std::atomic<bool> isRead = false;
  // Sends and reads on its own thread, while this one keeps the server going; the request and its
  // reply are each about a megabyte.
  std::thread asker([&] {
    reply = reader.ask(callLine(1, "Echo", "method", stringValue(EchoedText)));
    isRead = true;
  });
  pollUntil(server, [&isRead] { return isRead.load(); });
  asker.join();
  EXPECT_EQ(reply, R"({"id":1,"result":)" + stringValue(EchoedText) + "}");
}

// Out of file descriptors, say: the connection stays pending, so the listening socket stays
// readable. The server leaves it alone for a while, serving the connections it has.
TEST(AutomationServer, pausesAcceptingAfterAFailedAcceptServingItsConnections) {
  const TestRuntimeDir runtime;
  int acceptCalls = 0;
  bool isFailing = true;
  AutomationServer server(ProgId, std::make_shared<EchoObject>());
  RawClient served(server.socketPath());
  // Takes this connection with the real accept call, before it is replaced by the failing one.
  server.acceptConnections();
  // The replacement counts its calls and fails while isFailing is set. Both variables are captured
  // by reference and declared before the server, so they outlive it.
  server.setAcceptCall([&acceptCalls, &isFailing](int listeningFd) {
    ++acceptCalls;
    return isFailing ? AcceptResult{std::nullopt, EMFILE} : acceptLocal(listeningFd);
  });
  RawClient waiting(server.socketPath());
  const AcceptOutcome first = server.acceptConnections();
  const auto failedAt = std::chrono::steady_clock::now();
  EXPECT_EQ(first.error, EMFILE);
  EXPECT_TRUE(first.isFirstFailure);
  EXPECT_FALSE(server.acceptConnections().isFirstFailure) << "a repeat of the same failure";

  // From here on, the count covers just the calls pollOnce makes by itself.
  acceptCalls = 0;
  served.send(ReadValue);
  server.pollOnce(-1);
  // On a slow machine the pause may rightly be over by now, and then an accept call is no error.
  // So the count is checked only while the time since the failure is below AcceptRetryDelay.
  if (std::chrono::steady_clock::now() - failedAt < AcceptRetryDelay) {
    EXPECT_EQ(acceptCalls, 0) << "the listening socket is left alone for a while";
  }
  EXPECT_EQ(served.readLine(), ValueIsZero);

  isFailing = false;
  // Polls on through the rest of the pause, until the waiting connection has joined the served
  // one.
  pollUntil(server, [&server] { return server.connectionFds().size() == 2; });
  EXPECT_EQ(server.connectionFds().size(), 2U) << "taken once accepting works again";
  // No new client is needed: the replaced call fails whether or not a connection is waiting. The
  // success in between makes this failure count as a first one again.
  isFailing = true;
  EXPECT_TRUE(server.acceptConnections().isFirstFailure) << "the run of failures ended";
}

TEST(AutomationServer, pollsUntilStopped) {
  const TestRuntimeDir runtime;
  AutomationServer server(ProgId, std::make_shared<EchoObject>());
  RawClient client(server.socketPath());
  client.send(ReadValue);
  // Two rounds must be enough to take the connection and answer the request already sent on it,
  // since readLine then waits with nobody polling.
  EXPECT_TRUE(server.pollOnce(-1));
  EXPECT_TRUE(server.pollOnce(-1));
  EXPECT_EQ(client.readLine(), ValueIsZero);
  EXPECT_TRUE(server.pollOnce(0));
  server.stop();
  // A stop requested beforehand must end even a poll without a time limit, instead of leaving it
  // waiting.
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
  // Serves on behalf of the other user while the test itself runs as root, so the client below
  // connects as a different user than the server is for.
  AutomationServer server(ProgId, std::make_shared<EchoObject>(), Nobody);
  RawClient client(server.socketPath());
  server.acceptConnections();
  // The connection must be gone as soon as it is accepted, before a request of its could be read;
  // the client then sees the end without a reply.
  ASSERT_TRUE(server.connectionFds().empty());
  EXPECT_EQ(client.readLine(), std::nullopt);
}

}  // namespace
