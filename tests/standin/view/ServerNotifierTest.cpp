#include "standin/ServerNotifier.h"

#include "platform/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"
#include "tests/platform/TestRuntimeDir.h"
#include "tests/standin/AutomationCall.h"
#include "tests/standin/view/ViewLevels.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using platform::CallKind;
using platform::Variant;
using standintest::byRef;
using standintest::call;

constexpr int WaitMs = 10000;

// Runs `client` on a thread of its own while this thread runs the Qt event loop, which is
// where the server answers; true when the client finished in time.
bool runClientInEventLoop(const std::function<void()>& client) {
  std::atomic<bool> isFinished = false;
  std::thread thread([&] {
    client();
    isFinished = true;
  });
  const bool isInTime = QTest::qWaitFor([&isFinished] { return isFinished.load(); }, WaitMs);
  thread.join();
  return isInTime;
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
  ASSERT_TRUE(runClientInEventLoop([&first] { first = selectionSeenByAClient(); }));
  EXPECT_EQ(first, standinviewtest::EastWall);

  level.select(standinviewtest::Floor);
  std::optional<standin::Selection> second;
  ASSERT_TRUE(runClientInEventLoop([&second] { second = selectionSeenByAClient(); }));
  EXPECT_EQ(second, standinviewtest::Floor);

  EXPECT_TRUE(QTest::qWaitFor([&server] { return server.connectionFds().empty(); }, WaitMs));
}

TEST(ServerNotifier, servesACallThatChangesTheLevelOnTheLoopsThread) {
  const platformtest::TestRuntimeDir runtimeDir;
  standin::Level level = standin::makeSampleLevel();
  platform::AutomationServer server("JED.App", standin::makeApplicationObject(level));
  const standin::ServerNotifier notifier(server);
  ASSERT_TRUE(runClientInEventLoop([] {
    platform::SocketObjectFactory factory;
    const platform::ObjectRef app = factory.createObject("JED.App");
    call(app, "SetCurSF", CallKind::Method, {byRef(0), byRef(1)});
  }));
  EXPECT_EQ(level.selection(), standinviewtest::Ceiling);
}

}  // namespace
