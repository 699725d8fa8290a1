#include "ChildProcess.h"
#include "DesktopSession.h"
#include "KestrowWindow.h"
#include "OtherProgram.h"
#include "ServedEditor.h"
#include "WaitUntil.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// The tool's selection refresh failing on a real desktop: real modal boxes, a window manager
// that moves the focus between them and the tool's window, and an editor of the test's own
// that fails the refresh on request and counts each one.
namespace e2e {
namespace {

constexpr std::string_view MessageBoxPattern = "^Kestrow$";
constexpr std::string_view MainWindowPattern = "^Kestrow \\(ver\\. 1\\)$";
// How long the desktop is watched for a box that should not come; a refresh that runs again
// after its box closed shows its own box well within it.
constexpr auto QuietSpell = std::chrono::seconds(3);
// Qt on X takes a focus-out followed at once by a focus-in as no change at all, so the user
// stays away longer than that.
constexpr auto AwayDwell = std::chrono::seconds(1);

class ActivationE2E : public ::testing::Test {
 protected:
  void startTool() { tool_ = session_.start("kestrow", E2E_KESTROW_PROGRAM, {}); }

  std::optional<WindowId> mainWindow() {
    const std::vector<WindowId> found = driver_.windowsTitled(std::string(MainWindowPattern));
    if (found.empty()) return std::nullopt;
    return found.front();
  }

  // Closes the box with its OK button's key, as a user would.
  void closeBox(const WindowId& box) {
    ASSERT_TRUE(driver_.activate(box));
    driver_.key("Return");
    ASSERT_TRUE(driver_.waitUntilGone(box)) << "Return did not close the box";
  }

  // True when no box of the tool's shows up for a while.
  bool staysWithoutBox() {
    return !waitUntil(
        [this] { return !driver_.windowsTitled(std::string(MessageBoxPattern)).empty(); },
        QuietSpell);
  }

  // The user switches to another program, stays there a moment and comes back. Where the
  // refresh fails, its box comes over the window and takes the focus, so the window's own
  // activation is not waited for.
  void switchAwayAndBack(KestrowWindow& window, bool isRefreshFailing) {
    ASSERT_TRUE(driver_.activate(other_.window()));
    std::this_thread::sleep_for(AwayDwell);
    const bool isActive = window.activate();
    ASSERT_TRUE(isActive || isRefreshFailing);
  }

  DesktopSession session_;
  WindowDriver driver_{session_};
  ServedEditor editor_;
  OtherProgram other_{session_, driver_};
  std::unique_ptr<ChildProcess> tool_;
};

TEST_F(ActivationE2E, failingRefreshOnSwitchBackShowsOneBoxAndTheWindowStaysUsable) {
  startTool();
  const std::optional<WindowId> id = KestrowWindow::waitForMainWindow(driver_);
  ASSERT_TRUE(id) << tool_->errorOutput();
  KestrowWindow window(driver_, *id);
  ASSERT_TRUE(window.activate());
  // Start-up's refresh and the one of the window's first activation.
  ASSERT_TRUE(waitUntil([this] { return editor_.refreshes() == 2; })) << editor_.refreshes();
  ASSERT_TRUE(staysWithoutBox());

  editor_.failRefreshes(true);
  switchAwayAndBack(window, true);
  const std::optional<WindowId> box = window.waitForMessageBox();
  ASSERT_TRUE(box) << "no error box after switching back";
  EXPECT_EQ(editor_.refreshes(), 3);
  closeBox(*box);
  EXPECT_TRUE(staysWithoutBox()) << "closing the box brought another";
  EXPECT_EQ(editor_.refreshes(), 3);

  ASSERT_TRUE(window.closeByKeyboard());
  EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();
}

TEST_F(ActivationE2E, failingFirstRefreshShowsOneBoxThenTheWindowAndLaterActivationsTryAgain) {
  editor_.failRefreshes(true);
  startTool();
  const std::optional<WindowId> box = driver_.waitForWindow(std::string(MessageBoxPattern));
  ASSERT_TRUE(box) << tool_->errorOutput();
  EXPECT_FALSE(mainWindow()) << "the window came before its start-up ended";
  closeBox(*box);

  const std::optional<WindowId> id = KestrowWindow::waitForMainWindow(driver_);
  ASSERT_TRUE(id) << "the window did not open after the box";
  KestrowWindow window(driver_, *id);
  EXPECT_TRUE(staysWithoutBox()) << "a second box followed the first";
  EXPECT_EQ(editor_.refreshes(), 1);

  editor_.failRefreshes(false);
  switchAwayAndBack(window, false);
  EXPECT_TRUE(waitUntil([this] { return editor_.refreshes() == 2; })) << editor_.refreshes();
  EXPECT_TRUE(staysWithoutBox());

  ASSERT_TRUE(window.closeByKeyboard());
  EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();
}

}  // namespace
}  // namespace e2e
