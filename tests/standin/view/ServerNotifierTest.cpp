#include "standin/view/ServerNotifier.h"

#include "platform/socket/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"
#include "tests/standin/AutomationCall.h"
#include "tests/standin/view/ViewLevels.h"
#include "tests/support/socket/RawConnection.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <QSocketNotifier>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include <sys/socket.h>

namespace {

using platform::CallKind;
using platform::Variant;
using standintest::byRef;
using standintest::call;

constexpr int WaitMs = 10000;

// Runs `client` on a thread of its own while this thread runs the Qt event loop, which is
// where the server answers; true when the client finished in time. A client still waiting
// then is cut off, so that a server that never answers fails the test instead of hanging it.
bool runClientInEventLoop(const platform::AutomationServer& server,
                          const std::function<void()>& client) {
  std::atomic<bool> isFinished = false;
  std::thread thread([&] {
    try {
      client();
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
    isFinished = true;
  });
  const bool isInTime = QTest::qWaitFor([&isFinished] { return isFinished.load(); }, WaitMs);
  if (!isInTime) {
    for (int fd : server.connectionFds()) ::shutdown(fd, SHUT_RDWR);
  }
  thread.join();
  return isInTime;
}

int watchedFds(const standin::ServerNotifier& notifier) {
  return static_cast<int>(notifier.findChildren<QSocketNotifier*>().size());
}

// Asks for the selection in a fresh connection, as Kestrow does on activation.
standin::Selection selectionSeenByAClient() {
  platform::SocketObjectFactory factory;
  const platform::ObjectRef app = factory.createObject("JED.App");
  const standintest::CallResult got = call(app, "GetCurSF", CallKind::Method, {byRef(-1), byRef(-1)});
  return {got.args[0].value.as<std::int32_t>(), got.args[1].value.as<std::int32_t>()};
}

TEST(ServerNotifier, answersSocketClientsFromTheQtEventLoop) {
  const platformtest::TestRuntimeDir runtimeDir;
  standin::Level level = standin::makeSampleLevel();
  platform::AutomationServer server("JED.App", standin::makeApplicationObject(level));
  const standin::ServerNotifier notifier(server);

  std::optional<standin::Selection> first;
  ASSERT_TRUE(runClientInEventLoop(server, [&first] { first = selectionSeenByAClient(); }));
  EXPECT_EQ(first, standinviewtest::EastWall);

  level.select(standinviewtest::Floor);
  std::optional<standin::Selection> second;
  ASSERT_TRUE(runClientInEventLoop(server, [&second] { second = selectionSeenByAClient(); }));
  EXPECT_EQ(second, standinviewtest::Floor);

  // One fd stands for the listening socket and every connection, come and gone.
  EXPECT_TRUE(QTest::qWaitFor([&server] { return server.connectionFds().empty(); }, WaitMs));
  EXPECT_EQ(watchedFds(notifier), 1);
}

// The failures of many requests sent at once are more than the socket takes: the rest is
// written as the client reads, from the event loop.
TEST(ServerNotifier, writesRepliesMoreThanTheSocketTakesAsTheClientReadsThem) {
  constexpr int Lines = 2000;
  const platformtest::TestRuntimeDir runtimeDir;
  standin::Level level = standin::makeSampleLevel();
  platform::AutomationServer server("JED.App", standin::makeApplicationObject(level));
  const standin::ServerNotifier notifier(server);
  std::string lines;
  for (int id = 1; id <= Lines; ++id) {
    lines += R"({"id": )" + std::to_string(id) +
             R"(, "object": 0, "name": "Version", "kind": "sideways", "args": []})" "\n";
  }
  std::optional<std::string> last;
  ASSERT_TRUE(runClientInEventLoop(server, [&server, &lines, &last] {
    standintest::RawConnection connection(server.socketPath());
    connection.send(lines);
    for (int id = 1; id <= Lines; ++id) {
      last = connection.readLine();
    }
  }));
  EXPECT_EQ(last, R"({"id":2000,"error":{"code":2147614729,"description":)"
                  R"("The kind is not get, method or put: sideways"}})");
}

// Takes what is written to std::cerr while it lives.
class CapturedErrors {
 public:
  CapturedErrors() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  ~CapturedErrors() { std::cerr.rdbuf(old_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

// A failed accept leaves the connection pending and the listening socket readable: the loop
// neither spins on it nor reports each try, and takes the connection once it can.
TEST(ServerNotifier, waitsOutARunOfFailedAcceptsReportingItOnce) {
  constexpr int RunMs = 500;
  constexpr int MostTries = RunMs / 100 + 3;
  const platformtest::TestRuntimeDir runtimeDir;
  int acceptCalls = 0;
  bool isFailing = true;
  standin::Level level = standin::makeSampleLevel();
  platform::AutomationServer server("JED.App", standin::makeApplicationObject(level));
  server.setAcceptCall([&acceptCalls, &isFailing](int listeningFd) {
    ++acceptCalls;
    return isFailing ? platform::AcceptResult{std::nullopt, EMFILE}
                     : platform::acceptLocal(listeningFd);
  });
  const standin::ServerNotifier notifier(server);
  const CapturedErrors errors;
  const standintest::RawConnection waiting(server.socketPath());
  QTest::qWait(RunMs);
  EXPECT_GE(acceptCalls, 1);
  EXPECT_LE(acceptCalls, MostTries) << "no busy loop";
  EXPECT_EQ(errors.text(), "jed-standin: cannot take a connection: Too many open files\n");

  isFailing = false;
  EXPECT_TRUE(QTest::qWaitFor([&server] { return server.connectionFds().size() == 1; }, WaitMs));
}

TEST(ServerNotifier, servesACallThatChangesTheLevelOnTheLoopsThread) {
  const platformtest::TestRuntimeDir runtimeDir;
  standin::Level level = standin::makeSampleLevel();
  platform::AutomationServer server("JED.App", standin::makeApplicationObject(level));
  const standin::ServerNotifier notifier(server);
  ASSERT_TRUE(runClientInEventLoop(server, [] {
    platform::SocketObjectFactory factory;
    const platform::ObjectRef app = factory.createObject("JED.App");
    call(app, "SetCurSF", CallKind::Method, {byRef(0), byRef(1)});
  }));
  EXPECT_EQ(level.selection(), standinviewtest::Ceiling);
}

}  // namespace
