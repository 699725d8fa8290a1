/*
 * Starts the real tool with a current editor, an old one or none, and checks its windows, its exit
 * code and its effect on the editor. The fixture starts the editor and waits until it serves
 * before it connects a client of its own. Through that client the tests read MapMode, which turns
 * from 0 to 1 when the tool refreshes. Window geometry comes from the text output of X tools and
 * the panel's content from captured pixels, so both are polled until they fit.
 */
#include "ChildProcess.h"
#include "DesktopSession.h"
#include "KestrowWindow.h"
#include "WaitUntil.h"
#include "WindowDriver.h"
#include "host/HostHandle.h"
#include "host/VariantConversion.h"
#include "platform/socket/SocketObjectFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>

// The tool's start and end as a user meets them: the real program on a virtual X desktop with
// a window manager, beside the real stand-in editor, or without one.
namespace e2e {
namespace {

constexpr std::string_view MainWindowPattern = "^Kestrow \\(ver\\. 1\\)$";
// The anchors keep the two titles apart: without the closing one, this pattern would match the
// main window too.
constexpr std::string_view MessageBoxPattern = "^Kestrow$";
// Set to a file name, the test leaves a picture of the framed window there.
constexpr char ScreenshotVariable[] = "KESTROW_SCREENSHOT";

struct Rectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rectangle&) const = default;
};

// Lets a failed check print the rectangle in X geometry order, such as 182x180+200+108.
std::ostream& operator<<(std::ostream& out, const Rectangle& r) {
  return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

// The label goes into the expression as it is, so it must hold no special characters. A minus sign
// is accepted because a window can lie partly off the screen.
std::optional<int> numberAfter(const std::string& text, const std::string& label) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(label + R"(\s*(-?\d+))"))) return std::nullopt;
  return std::stoi(match[1]);
}

// The client area as X reports it, widened by the frame extents the window manager set.
std::optional<Rectangle> outerRectangle(DesktopSession& session, const WindowId& window) {
  const std::string info = session.run("xwininfo", {"-id", window}).output;
  const std::string frame = session.run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).output;
  std::smatch extents;
  // Without four extents in the answer there is no outer rectangle yet, and the caller's wait asks
  // again.
  if (!std::regex_search(frame, extents, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) {
    return std::nullopt;
  }
  const auto x = numberAfter(info, "Absolute upper-left X:");
  const auto y = numberAfter(info, "Absolute upper-left Y:");
  const auto width = numberAfter(info, "Width:");
  const auto height = numberAfter(info, "Height:");
  if (!x || !y || !width || !height) return std::nullopt;
  // The property lists its extents as left, right, top, bottom.
  const int left = std::stoi(extents[1]), right = std::stoi(extents[2]);
  const int top = std::stoi(extents[3]), bottom = std::stoi(extents[4]);
  // For example, a 180x155 client area at (201,128) with extents 1, 1, 20, 5 gives 182x180 at
  // (200,108).
  return Rectangle{*x - left, *y - top, *width + left + right, *height + top + bottom};
}

// Dark pixels inside the panel's border: its text, on the light window colour.
bool showsText(const std::string& rgb) {
  constexpr unsigned char Dark = 96;
  // The bound skips an incomplete last pixel, and an empty capture simply shows no text.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // Plain char may be signed; without the cast, bright values from 128 up would be negative and
    // pass as dark.
    const auto channel = [&](std::size_t k) { return static_cast<unsigned char>(rgb[i + k]); };
    if (channel(0) < Dark && channel(1) < Dark && channel(2) < Dark) return true;
  }
  return false;
}

// Two pixels come off each side, hence four off the width and height, so that a dark border does
// not count as text.
Area insidePanel() {
  const Area panel = controlArea(Control::SurfacePanel);
  return {panel.x + 2, panel.y + 2, panel.width - 4, panel.height - 4};
}

class StartupE2E : public ::testing::Test {
 protected:
  void startEditor(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--headless");
    editor_ = session_.start("jed-standin", E2E_STANDIN_PROGRAM, std::move(arguments));
    // The wait also ends when the editor exits, so a failed start is reported at once and not
    // after the full limit; the next check tells the two cases apart.
    ASSERT_TRUE(waitUntil([this] {
      return editor_->output().find("serving") != std::string::npos || !editor_->isRunning();
    }));
    ASSERT_TRUE(editor_->isRunning()) << editor_->errorOutput();
    editorObject_.emplace(automation_.createObject("JED.App"));
  }

  int editorMapMode() const {
    return host::toInteger(editorObject_->call("MapMode", platform::CallKind::Get));
  }

  void startTool() { tool_ = session_.start("kestrow", E2E_KESTROW_PROGRAM, {}); }

  // The message box is the tool's only window; OK closes it and the program ends.
  void expectOneMessageThenExit() {
    const std::optional<WindowId> box = driver_.waitForWindow(std::string(MessageBoxPattern));
    ASSERT_TRUE(box) << tool_->errorOutput();
    EXPECT_TRUE(driver_.windowsTitled(std::string(MainWindowPattern)).empty());
    ASSERT_TRUE(driver_.activate(*box));
    driver_.key("Return");
    EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();
  }

  // Members are destroyed in reverse order, so the desktop declared first outlives the driver and
  // the processes that use it.
  DesktopSession session_;
  WindowDriver driver_{session_};
  platform::SocketObjectFactory automation_;
  std::unique_ptr<ChildProcess> editor_;
  std::optional<host::HostHandle> editorObject_;
  std::unique_ptr<ChildProcess> tool_;
};

TEST_F(StartupE2E, showsTheSelectionInItsPlacedWindowAndEndsCleanlyWhenClosed) {
  startEditor({});
  // The mode must be 0 before the tool starts, or the later 1 would not show that the tool set it.
  ASSERT_EQ(editorMapMode(), 0);
  startTool();
  const std::optional<WindowId> id = KestrowWindow::waitForMainWindow(driver_);
  ASSERT_TRUE(id) << tool_->errorOutput();
  KestrowWindow window(driver_, *id);
  ASSERT_TRUE(window.activate());

  EXPECT_TRUE(waitUntil([this] { return editorMapMode() == 1; })) << "no selection refresh";
  EXPECT_TRUE(waitUntil([&] { return showsText(driver_.capture(*id, insidePanel())); }))
      << "the panel stayed empty";
  // Kept outside the wait so that the failure message can show the last rectangle measured.
  std::optional<Rectangle> outer;
  EXPECT_TRUE(waitUntil([&] {
    outer = outerRectangle(session_, *id);
    return outer == Rectangle{200, 108, 182, 180};
  })) << "outer edges " << (outer ? *outer : Rectangle{});
  if (const char* screenshot = std::getenv(ScreenshotVariable)) {
    session_.run("import", {"-window", *id, "-frame", screenshot});
  }

  ASSERT_TRUE(window.closeByKeyboard());
  EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();
  EXPECT_TRUE(editor_->isRunning());
}

TEST_F(StartupE2E, withoutTheEditorShowsOneMessageAndEnds) {
  startTool();
  expectOneMessageThenExit();
}

TEST_F(StartupE2E, tooOldEditorGetsOneMessageAndNoRefresh) {
  startEditor({"--version-type", "double", "--version", "0.85"});
  startTool();
  expectOneMessageThenExit();
  // The editor still runs here, and its unchanged mode shows that the tool ended without a
  // refresh.
  EXPECT_EQ(editorMapMode(), 0);
}

}  // namespace
}  // namespace e2e
