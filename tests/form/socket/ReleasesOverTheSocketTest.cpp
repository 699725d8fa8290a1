#include "form/TForm1.h"
#include "host/ToolState.h"
#include "platform/socket/RemoteObject.h"
#include "platform/socket/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "tests/platform/socket/ServerThread.h"
#include "tests/support/FakeFormView.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/socket/ConnectionTap.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using platformtest::ConnectionTap;
using Lines = std::vector<ConnectionTap::Line>;

constexpr std::chrono::seconds SettleWait{10};

// The window's behaviour with a fake view and the socket client, as the program runs it, against
// the stand-in's level served by the real server, with a tap on the connection between them.
// The served objects go through a recording host, which can make a call fail.
struct SocketSession {
  SocketSession() { form->handle(&forms::TForm1::FormCreate); }

  std::string editorSocket() const { return runtime.folder() + "/JED.App"; }

  // The user switches to another program and back.
  void switchBack() {
    form->activationChanged(false);
    form->activationChanged(true);
  }

  void pressCreate() { form->handle(&forms::TForm1::CreateButtonClick); }

  platformtest::TestRuntimeDir runtime;
  standin::Level level = standin::makeSampleLevel();
  testsupport::RecordingHost served{standin::makeApplicationObject(level)};
  platformtest::ServerThread server{"JED.Served", served.createObject("JED.App")};
  ConnectionTap tap{editorSocket(), server.server().socketPath()};
  platform::SocketObjectFactory factory;
  host::ToolState state;
  testsupport::FakeFormView view;
  std::unique_ptr<forms::TForm1> form = std::make_unique<forms::TForm1>(view, state, factory);
};

// The handles the server has handed out in its replies and the client has not released.
std::set<int> heldByTheHost(const Lines& lines) {
  static const std::regex handedOut(R"("result":\{"object":(\d+)\})");
  static const std::regex released(R"(^\{"release":(\d+)\}$)");
  std::set<int> held;
  for (const ConnectionTap::Line& line : lines) {
    std::smatch match;
    if (!line.isFromClient && std::regex_search(line.text, match, handedOut)) {
      held.insert(std::stoi(match[1]));
    }
    if (line.isFromClient && std::regex_match(line.text, match, released)) {
      held.erase(std::stoi(match[1]));
    }
  }
  return held;
}

int handleOf(const host::HostHandle& handle) {
  return static_cast<int>(dynamic_cast<const platform::RemoteObject&>(*handle.object()).handle());
}

// The objects of the tool state besides the root, in the order they are released at the end.
std::vector<int> toolHandles(const host::ToolState& state) {
  std::vector<int> handles;
  for (const host::HostHandle* handle :
       {&state.NewSurface, &state.NewSector, &state.CurSurface, &state.CurSector}) {
    if (handle->hasObject()) handles.push_back(handleOf(*handle));
  }
  return handles;
}

// What the host holds once the releases sent at the event's end have come through.
std::set<int> heldOnceSettled(ConnectionTap& tap, const std::set<int>& expected) {
  return heldByTheHost(
      tap.linesOnce([&](const Lines& lines) { return heldByTheHost(lines) == expected; },
                    SettleWait));
}

// Once an event has made its last call the program waits for the next, without a call that
// would carry the releases: it sends them then, and the host holds what the tool state holds.
TEST(ReleasesOverTheSocket, afterEachEventTheHostHoldsOnlyWhatTheToolHolds) {
  SocketSession session;
  const auto expectSettled = [&session](const char* event) {
    SCOPED_TRACE(event);
    const std::vector<int> tool = toolHandles(session.state);
    const std::set<int> expected(tool.begin(), tool.end());
    EXPECT_EQ(heldOnceSettled(session.tap, expected), expected);
  };
  expectSettled("start-up");
  session.switchBack();
  expectSettled("a switch back");
  session.view.captions[forms::Button::RLButton] = "LENGTH";
  session.view.boxTexts[pipes::EditBox::RLBox] = "4";
  session.view.boxTexts[pipes::EditBox::SectorsBox] = "2";
  session.pressCreate();
  ASSERT_EQ(session.view.captions[forms::Button::CreateButton], "DONE");
  ASSERT_EQ(toolHandles(session.state).size(), 4u);
  expectSettled("a run");
  session.pressCreate();
  expectSettled("DONE");
}

// A box waits on the user: before it opens, the host gets what the event has let go of so far,
// here the two level objects of a refresh that failed at its last call.
TEST(ReleasesOverTheSocket, aBoxOpensOnceTheHostHasTheReleasesOfItsEvent) {
  SocketSession session;
  session.served.failEvery("GetSurface", {0x80020009, "No surface here"});
  std::set<int> heldWhileTheBoxIsOpen;
  std::set<int> toolWhileTheBoxIsOpen;
  session.view.whileBoxIsOpen = [&] {
    const std::vector<int> tool = toolHandles(session.state);
    toolWhileTheBoxIsOpen = std::set<int>(tool.begin(), tool.end());
    heldWhileTheBoxIsOpen = heldOnceSettled(session.tap, toolWhileTheBoxIsOpen);
  };
  session.switchBack();
  ASSERT_EQ(session.view.messages.shown.size(), 1u);
  EXPECT_EQ(session.view.messages.shown[0].text, "No surface here.");
  EXPECT_FALSE(session.state.CurSurface.hasObject());
  EXPECT_EQ(heldWhileTheBoxIsOpen, toolWhileTheBoxIsOpen);
}

// At the end the tool state lets go of NewSurface, NewSector, CurSurface and CurSector, and of
// JedApp last, which closes the connection: the host sees the four releases in that order,
// then the connection close.
TEST(ReleasesOverTheSocket, atTheEndTheHostSeesTheHandlesReleasedInOrderThenTheClose) {
  SocketSession session;
  session.view.captions[forms::Button::RLButton] = "LENGTH";
  session.pressCreate();
  ASSERT_EQ(session.view.captions[forms::Button::CreateButton], "DONE");
  session.pressCreate();
  const std::vector<int> tool = toolHandles(session.state);
  ASSERT_EQ(tool.size(), 4u);
  heldOnceSettled(session.tap, std::set<int>(tool.begin(), tool.end()));

  session.form.reset();
  session.state.releaseHandles();

  const Lines lines = session.tap.linesOnce(
      [](const Lines& seen) { return !seen.empty() && seen.back().text == ConnectionTap::ClosedMark; },
      SettleWait);
  std::vector<std::string> expected;
  for (int handle : tool) expected.push_back("{\"release\":" + std::to_string(handle) + "}");
  expected.emplace_back(ConnectionTap::ClosedMark);
  ASSERT_GE(lines.size(), expected.size());
  std::vector<std::string> last;
  for (auto line = lines.end() - static_cast<std::ptrdiff_t>(expected.size()); line != lines.end();
       ++line) {
    last.push_back(line->text);
  }
  EXPECT_EQ(last, expected);
}

}  // namespace
