#include "ChildProcess.h"
#include "DesktopSession.h"
#include "EditorClient.h"
#include "ExpectedPipe.h"
#include "KestrowWindow.h"
#include "OtherProgram.h"
#include "SavedLevel.h"
#include "WaitUntil.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

// The tool and the stand-in editor as a user meets them: both real programs on a virtual X
// desktop with a window manager, the tool driven by real clicks and keys, the editor's level
// read back from the file it saves when it stops.
namespace e2e {
namespace {

// The sample room's east wall (x = 8), selected when the editor starts; its normal points
// into the room, so the straight pipe leaves it towards +x.
constexpr Selection EastWall{0, 3};
constexpr Selection WestWall{0, 5};

class PipeRunE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_ = session_.start("jed-standin", E2E_STANDIN_PROGRAM,
                             {"--headless", "--save-on-exit", savedLevelFile().string()});
    ASSERT_TRUE(waitUntil([this] {
      return editor_->output().find("serving") != std::string::npos || !editor_->isRunning();
    }));
    ASSERT_TRUE(editor_->isRunning()) << editor_->errorOutput();
    client_.emplace();
    tool_ = session_.start("kestrow", E2E_KESTROW_PROGRAM, {});
    const std::optional<WindowId> mainWindow = KestrowWindow::waitForMainWindow(driver_);
    ASSERT_TRUE(mainWindow) << tool_->errorOutput();
    window_.emplace(driver_, *mainWindow);
    ASSERT_TRUE(window_->activate());
  }

  std::filesystem::path savedLevelFile() const { return session_.folder() / "saved-level.json"; }

  // Stops the editor as a desktop would and reads what it saved.
  SavedLevel stopEditor() {
    editor_->signal(SIGTERM);
    const std::optional<int> exitCode = editor_->waitForExit(PatientWait);
    EXPECT_EQ(exitCode, 0) << editor_->errorOutput();
    return readSavedLevel(savedLevelFile());
  }

  bool waitForSelection(Selection expected) {
    return waitUntil([&] { return client_->selection() == expected; });
  }

  bool switchAwayAndBackUntil(const std::function<bool(const std::string&)>& isWanted) {
    return window_->switchAwayAndBackUntil(
        other_.window(), [&] { return isWanted(window_->capture(Control::SurfacePanel)); });
  }

  // From RADIUS, where the tool starts, one click on the mode button gives LENGTH.
  void startLengthRun(const std::string& length, const std::string& sectors) {
    window_->click(Control::RLButton);
    window_->enter(Control::RLBox, length);
    window_->enter(Control::SectorsBox, sectors);
    window_->click(Control::CreateButton);
  }

  // The panel's picture once it has been painted.
  std::string paintedPanel() {
    std::string picture;
    waitUntil([&] { return !(picture = window_->capture(Control::SurfacePanel)).empty(); });
    return picture;
  }

  DesktopSession session_;
  WindowDriver driver_{session_};
  std::unique_ptr<ChildProcess> editor_;
  std::optional<EditorClient> client_;
  std::unique_ptr<ChildProcess> tool_;
  std::optional<KestrowWindow> window_;
  OtherProgram other_{session_, driver_};
};

// The panel's text cannot be read through X, so it is checked twice over: its picture changes
// with the selection and comes back with it, and the next run starts from the new surface.
TEST_F(PipeRunE2E, comingBackToTheToolPicksUpTheEditorsNewSelection) {
  const std::string eastWallPanel = paintedPanel();
  ASSERT_FALSE(eastWallPanel.empty());

  client_->select(WestWall);
  std::string westWallPanel;
  ASSERT_TRUE(switchAwayAndBackUntil([&](const std::string& picture) {
    westWallPanel = picture;
    return !picture.empty() && picture != eastWallPanel;
  })) << "the panel did not change after coming back";

  client_->select(EastWall);
  ASSERT_TRUE(switchAwayAndBackUntil(
      [&](const std::string& picture) { return picture == eastWallPanel; }));

  client_->select(WestWall);
  ASSERT_TRUE(switchAwayAndBackUntil(
      [&](const std::string& picture) { return picture == westWallPanel; }));

  startLengthRun("10", "1");
  ASSERT_TRUE(waitForSelection({1, 5}));
  const SavedLevel level = stopEditor();
  expectStraightRun(level, WestWall, {10});
}

TEST_F(PipeRunE2E, lengthRunPlacesFarRingsEvenlyAgainstTheStartNormal) {
  const std::string startPanel = paintedPanel();
  startLengthRun("10", "4");
  ASSERT_TRUE(waitForSelection({4, 5})) << "the run did not end on the fourth sector's end face";
  EXPECT_EQ(client_->sectorCount(), 5);
  // The run leaves the panel alone; DONE shows where it ended.
  window_->click(Control::CreateButton);
  EXPECT_TRUE(waitUntil([&] {
    const std::string picture = window_->capture(Control::SurfacePanel);
    return !picture.empty() && picture != startPanel;
  })) << "DONE did not refresh the panel";

  const SavedLevel level = stopEditor();
  expectStraightRun(level, EastWall, {2.5, 5, 7.5, 10});
}

TEST_F(PipeRunE2E, quarterBendTurnsTheLastEndFaceAboutTheBendCentre) {
  constexpr double Radius = 10;
  window_->enter(Control::RLBox, "10");
  window_->enter(Control::SectorsBox, "3");
  window_->enter(Control::BendAngleBox, "90");
  window_->click(Control::CreateButton);
  ASSERT_TRUE(waitForSelection({3, 5})) << "the run did not end on the third sector's end face";

  const SavedLevel level = stopEditor();
  ASSERT_EQ(level.sectors.size(), 4u);
  ASSERT_EQ(level.selection, (Selection{3, 5}));
  expectQuarterBend(outlineOf(level, EastWall), outlineOf(level, level.selection), Radius);
}

TEST_F(PipeRunE2E, zeroRadiusShowsTheToolsMessageAndBuildsNothing) {
  window_->enter(Control::RLBox, "0");
  window_->click(Control::CreateButton);
  const std::optional<WindowId> message = window_->waitForMessageBox();
  ASSERT_TRUE(message) << "no message box titled Kestrow";
  EXPECT_NE(*message, window_->id());
  ASSERT_TRUE(driver_.activate(*message));
  driver_.key("Return");
  EXPECT_TRUE(driver_.waitUntilGone(*message)) << "Return did not close the message box";
  EXPECT_EQ(client_->sectorCount(), 1);

  const SavedLevel level = stopEditor();
  EXPECT_EQ(level.sectors.size(), 1u);
  EXPECT_EQ(level.selection, EastWall);
}

// The editor going away is no reason for the tool to go too: the next host call ends in the
// default error box, and the tool runs on until the user closes it.
TEST_F(PipeRunE2E, aClosedEditorMakesTheNextCallAnErrorBoxNotACrash) {
  stopEditor();
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    window_->click(Control::CreateButton);
    const std::optional<WindowId> errorBox = window_->waitForMessageBox();
    ASSERT_TRUE(errorBox) << "no error box titled Kestrow";
    ASSERT_TRUE(driver_.activate(*errorBox));
    driver_.key("Return");
    ASSERT_TRUE(driver_.waitUntilGone(*errorBox));
    EXPECT_TRUE(tool_->isRunning()) << tool_->errorOutput();
  }
  ASSERT_TRUE(window_->closeByKeyboard());
  EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();
}

TEST_F(PipeRunE2E, closingTheToolEndsItCleanlyAndLeavesTheEditorServing) {
  ASSERT_TRUE(window_->closeByKeyboard());
  EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();

  EXPECT_TRUE(editor_->isRunning());
  const EditorClient later;
  EXPECT_EQ(later.selection(), EastWall);
}

}  // namespace
}  // namespace e2e
