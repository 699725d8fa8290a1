#include "standin/view/ServingThread.h"

#include "platform/socket/AutomationServer.h"
#include "platform/socket/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"
#include "standin/socket/GuardedObject.h"
#include "standin/view/EditorWindow.h"
#include "tests/standin/AutomationCall.h"
#include "tests/standin/view/ViewLevels.h"
#include "tests/support/socket/RawConnection.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <iostream>
#include <mutex>
#include <sstream>

namespace {

using platform::CallKind;
using standintest::byRef;
using standintest::call;

constexpr int WaitMs = 10000;

// Asks for the selection in a fresh connection, as Kestrow does on activation.
standin::Selection selectionSeenByAClient() {
  platform::SocketObjectFactory factory;
  const platform::ObjectRef app = factory.createObject("JED.App");
  const standintest::CallResult got =
      call(app, "GetCurSF", CallKind::Method, {byRef(-1), byRef(-1)});
  return {got.args[0].value.as<std::int32_t>(), got.args[1].value.as<std::int32_t>()};
}

void selectByAClient(standin::Selection selection) {
  platform::SocketObjectFactory factory;
  call(factory.createObject("JED.App"), "SetCurSF", CallKind::Method,
       {byRef(selection.sector), byRef(selection.surface)});
}

// The level as the windowed program serves it: every call holds the level's mutex.
struct ServedLevel {
  platformtest::TestRuntimeDir runtimeDir;
  standin::Level level = standin::makeSampleLevel();
  std::mutex mutex;
  platform::AutomationServer server{
      "JED.App", standin::guardedObject(standin::makeApplicationObject(level), mutex)};
};

// Nothing here runs the Qt event loop while the clients call: the thread serves on its own,
// and a client's call waits only while someone else holds the level.
TEST(ServingThread, answersCallsWithoutTheEventLoopHoldingTheLevelForEachCall) {
  ServedLevel served;
  const standin::ServingThread serving(served.server);
  EXPECT_EQ(selectionSeenByAClient(), standinviewtest::EastWall);

  std::future<void> selecting;
  {
    const std::lock_guard lock(served.mutex);
    selecting = std::async(std::launch::async, [] { selectByAClient(standinviewtest::Ceiling); });
    EXPECT_EQ(selecting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the call waits for the level";
    EXPECT_EQ(served.level.selection(), standinviewtest::EastWall);
  }
  ASSERT_EQ(selecting.wait_for(std::chrono::milliseconds(WaitMs)), std::future_status::ready);
  selecting.get();
  EXPECT_EQ(served.level.selection(), standinviewtest::Ceiling);
}

// The change is made on the serving thread; the window shows it from its own.
TEST(ServingThread, aSelectionAClientMakesShowsInTheWindow) {
  ServedLevel served;
  standin::EditorWindow window(served.level, served.mutex, std::nullopt);
  const standin::ServingThread serving(served.server);
  std::future<void> selecting =
      std::async(std::launch::async, [] { selectByAClient(standinviewtest::NorthWall); });
  EXPECT_TRUE(QTest::qWaitFor([&window] { return window.selectionText() == "Sector 0, surface 4"; },
                              WaitMs))
      << window.selectionText().toStdString();
  selecting.get();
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

// A failed accept leaves the connection pending and the listening socket readable: the thread
// neither spins on it nor reports each try, and takes the connection once it can.
TEST(ServingThread, waitsOutARunOfFailedAcceptsReportingItOnce) {
  constexpr int RunMs = 500;
  constexpr int MostTries = RunMs / 100 + 3;
  ServedLevel served;
  std::atomic<int> acceptCalls = 0;
  std::atomic<bool> isFailing = true;
  served.server.setAcceptCall([&acceptCalls, &isFailing](int listeningFd) {
    ++acceptCalls;
    return isFailing ? platform::AcceptResult{std::nullopt, EMFILE}
                     : platform::acceptLocal(listeningFd);
  });
  const CapturedErrors errors;
  {
    const standin::ServingThread serving(served.server);
    standintest::RawConnection waiting(served.server.socketPath());
    waiting.send(R"({"id": 1, "object": 0, "name": "Version", "kind": "get", "args": []})"
                 "\n");
    QTest::qWait(RunMs);
    EXPECT_GE(acceptCalls, 1);
    EXPECT_LE(acceptCalls, MostTries) << "no busy loop";
    isFailing = false;
    EXPECT_TRUE(waiting.readLine()) << "served once accepted";
  }
  EXPECT_EQ(errors.text(), "jed-standin: cannot take a connection: Too many open files\n");
}

}  // namespace
