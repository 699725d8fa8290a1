#include "host/HostError.h"
#include "host/ToolState.h"
#include "platform/AutomationError.h"
#include "platform/SystemText.h"
#include "platform/com/ComObjectFactory.h"
#include "tests/pipe/ServedRuns.h"
#include "tests/standin/com/ComServerSession.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/ObservedObject.h"

#include <winerror.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using host::CallKind;

// What a call to a server that has died may fail with.
std::vector<std::string> deadServerTexts() {
  std::vector<std::string> texts;
  for (const std::uint32_t code : {platform::status::ServerUnavailable, platform::status::CallFailed,
                                   static_cast<std::uint32_t>(RPC_E_DISCONNECTED)}) {
    texts.push_back(platform::systemText(code));
  }
  return texts;
}

void expectDeadServerText(const host::HostError& error) {
  const std::vector<std::string> texts = deadServerTexts();
  EXPECT_FALSE(std::string(error.what()).empty());
  EXPECT_NE(std::find(texts.begin(), texts.end(), error.what()), texts.end()) << error.what();
}

using ComClientServerKilled = standintest::ComServerSession;

// Wine refuses to start a class again once its server was killed, until its wineserver restarts:
// this case runs as a ctest entry of its own, followed by that restart.
TEST_F(ComClientServerKilled, failsTheRunAtTheNextCallWithTheSystemsTextAndRunsOn) {
  constexpr int CallsBeforeTheKill = 100;
  platform::ComObjectFactory factory;
  host::ToolState state;
  testsupport::FakePipeWindow window;
  platform::ObjectRef application = factory.createObject("JED.App");
  standintest::StandinServer server;
  int callsLeft = CallsBeforeTheKill;
  state.JedApp = host::HostHandle(std::make_shared<testsupport::ObservedObject>(
      application, [&](std::string_view) {
        if (--callsLeft == 0) server.kill();
      }));

  try {
    pipetest::pressCreate(pipetest::servedRuns()[0], state, window);
    ADD_FAILURE() << "the run went on without its server";
  } catch (const host::HostError& error) {
    expectDeadServerText(error);
  }
  EXPECT_EQ(callsLeft, 0) << "the run stopped at the first call after the kill";
  EXPECT_EQ(window.createCaption(), "WAIT");
  EXPECT_TRUE(window.messages.empty());

  // The program runs on: each later call fails alike, and every object is let go of.
  try {
    state.JedApp.call("Version", CallKind::Get);
    ADD_FAILURE() << "a call to the dead server succeeded";
  } catch (const host::HostError& error) {
    expectDeadServerText(error);
  }
  state.releaseHandles();
  application.reset();
}

}  // namespace
