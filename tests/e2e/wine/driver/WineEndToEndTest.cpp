#include "ExpectedPipe.h"
#include "KestrowWindow.h"
#include "OtherProgram.h"
#include "SavedLevel.h"
#include "WaitUntil.h"
#include "WineDesktop.h"
#include "WineProbe.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// kestrow.exe and jed-standin.exe as a Windows user meets them, under wine on a virtual X
// desktop with a window manager: the editor registered as JED.App with a level file and a file
// to save to on exit, the tool driven by real clicks and keys and read back through a probe
// inside wine, the level read back from the file the editor saves when its last client goes.
namespace e2e {
namespace {

// The level file's selection: the wall at y = 0, whose normal points into the room (+y).
constexpr Selection StartWall{0, 2};
constexpr Selection EastWall{0, 3};
constexpr Selection WestWall{0, 5};
constexpr std::string_view ToolTitle = "Kestrow";
// How long the desktop is watched for a box that should not come; a refresh that runs again
// after its box closed shows its own box well within it.
constexpr auto QuietSpell = std::chrono::seconds(5);
// How long the user stays with the other program before coming back.
constexpr auto AwayDwell = std::chrono::seconds(1);

std::string panelOf(Selection selection) {
  return std::to_string(selection.sector) + " " + std::to_string(selection.surface);
}

class WineEndToEnd : public ::testing::Test {
 protected:
  std::filesystem::path savedLevelFile() const { return desktop_.folder() / "saved-level.json"; }

  // What the installer's option or an administrator does once; `options` are the editor's.
  void registerEditor(std::vector<std::string> options = {}) {
    std::vector<std::string> arguments{"/regserver", "--level", windowsPath(E2E_LEVEL_FILE),
                                       "--save-on-exit", windowsPath(savedLevelFile())};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const CommandResult registration = desktop_.run(E2E_STANDIN_EXE, std::move(arguments));
    ASSERT_EQ(registration.exitCode, 0) << registration.output;
  }

  // Start-up refuses with one box of the tool's own and the window never opens; closing the
  // box ends the tool.
  void expectRefusal(const std::string& message) {
    const std::optional<SeenBox> box = waitForBox();
    ASSERT_TRUE(box) << tool_->errorOutput();
    EXPECT_EQ(box->title, ToolTitle);
    EXPECT_EQ(box->text, message);
    EXPECT_EQ(box->buttons, "OK");
    EXPECT_EQ(box->icon, "none");
    EXPECT_TRUE(driver_.windowsTitled("^Kestrow \\(ver\\. 1\\)$").empty());
    closeBox();
    EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();
    EXPECT_EQ(probe_.boxes(std::string(ToolTitle)).count, 0);
  }

  void startTool() { tool_ = desktop_.start("kestrow", E2E_KESTROW_EXE, {}); }

  void startToolWithEditor() {
    ASSERT_NO_FATAL_FAILURE(registerEditor());
    startTool();
    const std::optional<WindowId> mainWindow = KestrowWindow::waitForMainWindow(driver_);
    ASSERT_TRUE(mainWindow) << tool_->errorOutput();
    window_.emplace(driver_, *mainWindow);
    ASSERT_TRUE(window_->activate());
    ASSERT_TRUE(waitForPanel(panelOf(StartWall)));
  }

  bool waitForPanel(const std::string& expected) {
    return waitUntil([&] { return probe_.panel() == expected; });
  }

  bool waitForSelection(Selection expected) {
    return waitUntil([&] { return probe_.selection() == expected; });
  }

  // Waits for the tool's message box and reads it; a second box at once is a failure.
  std::optional<SeenBox> waitForBox() {
    OpenBoxes open;
    if (!waitUntil([&] { return (open = probe_.boxes(std::string(ToolTitle))).count > 0; })) {
      return std::nullopt;
    }
    EXPECT_EQ(open.count, 1) << "more than one box at once";
    return open.first;
  }

  // The program's task-bar entry bears the same title, but covers at most one pixel.
  std::optional<WindowId> waitForBoxWindow() {
    std::optional<WindowId> box;
    waitUntil([&] {
      for (const WindowId& candidate : driver_.windowsTitled("^Kestrow$")) {
        if (driver_.screenArea(candidate).width > 1) box = candidate;
      }
      return box.has_value();
    });
    return box;
  }

  // Return presses the box's one button, OK.
  void closeBox() {
    const std::optional<WindowId> box = waitForBoxWindow();
    ASSERT_TRUE(box) << "no box window titled Kestrow";
    ASSERT_TRUE(driver_.activate(*box));
    driver_.key("Return");
    ASSERT_TRUE(driver_.waitUntilGone(*box)) << "Return did not close the box";
  }

  // The default error box: the title, a stop icon, OK and the failure's text closed by a full
  // stop; then the user closes it.
  void expectErrorBox(const std::string& when) {
    SCOPED_TRACE(when);
    const std::optional<SeenBox> box = waitForBox();
    ASSERT_TRUE(box) << "no error box";
    EXPECT_EQ(box->title, ToolTitle);
    EXPECT_EQ(box->buttons, "OK");
    EXPECT_EQ(box->icon, "stop");
    ASSERT_FALSE(box->text.empty());
    EXPECT_EQ(box->text.back(), '.') << box->text;
    std::cout << when << ": the error box says \"" << box->text << "\"\n";
    closeBox();
  }

  // True when no box of the tool's shows up for a while.
  bool staysWithoutBox() {
    return !waitUntil([&] { return probe_.boxes(std::string(ToolTitle)).count > 0; },
                      QuietSpell);
  }

  void closeToolCleanly() {
    ASSERT_TRUE(window_->closeByKeyboard());
    EXPECT_EQ(tool_->waitForExit(PatientWait), 0) << tool_->errorOutput();
  }

  // The editor ends once the tool, its last client, has gone, and saves the level first.
  SavedLevel savedLevel() {
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(savedLevelFile()); }))
        << "the editor saved no level";
    return readSavedLevel(savedLevelFile());
  }

  WineDesktop desktop_;
  WineProbe probe_{desktop_};
  WindowDriver driver_{desktop_.session()};
  OtherProgram other_{desktop_.session(), driver_};
  std::unique_ptr<ChildProcess> tool_;
  std::optional<KestrowWindow> window_;
};

TEST_F(WineEndToEnd, withoutARegisteredEditorTheToolSaysStartJedAndEnds) {
  startTool();
  expectRefusal("START JED (v8.5+) BEFORE USE");
}

// The version crosses COM as a double, the kind the check refuses just below 0.85.
TEST_F(WineEndToEnd, anEditorTooOldGetsOneMessageAndTheToolEnds) {
  ASSERT_NO_FATAL_FAILURE(registerEditor({"--version-type", "double", "--version", "0.84"}));
  startTool();
  expectRefusal("REQUIRES JED VERSION 8.5 OR HIGHER");
}

TEST_F(WineEndToEnd, thePanelShowsTheSelectionAtStartAndAfterComingBack) {
  ASSERT_NO_FATAL_FAILURE(startToolWithEditor());
  for (const Selection selected : {EastWall, WestWall}) {
    SCOPED_TRACE(panelOf(selected));
    ASSERT_TRUE(probe_.select(selected));
    EXPECT_TRUE(window_->switchAwayAndBackUntil(
        other_.window(), [&] { return probe_.panel() == panelOf(selected); }))
        << "the panel shows " << probe_.panel().value_or("nothing");
  }
  closeToolCleanly();
  EXPECT_EQ(savedLevel().selection, WestWall);
}

// The task bar has one entry for the tool, titled "Kestrow", and it stands for the window:
// minimising the window leaves only the entry, and activating the entry, as a click on it
// does, brings the window back with the activation.
TEST_F(WineEndToEnd, theToolsOneTaskBarEntryIsTitledKestrowAndBringsTheMinimisedWindowBack) {
  ASSERT_NO_FATAL_FAILURE(startToolWithEditor());
  std::vector<WindowId> entries;
  for (const WindowId& candidate : driver_.windowsTitled("^Kestrow")) {
    if (driver_.isOnTaskBar(candidate)) entries.push_back(candidate);
  }
  ASSERT_EQ(entries.size(), 1u);
  const WindowId entry = entries.front();
  EXPECT_EQ(driver_.windowsTitled("^Kestrow$"), entries);
  EXPECT_FALSE(driver_.isOnTaskBar(window_->id()));

  driver_.minimise(window_->id());
  EXPECT_TRUE(driver_.waitUntilGone(window_->id()));
  EXPECT_TRUE(waitUntil([&] { return driver_.isMinimised(entry); }));

  driver_.requestActivation(entry);
  EXPECT_TRUE(waitUntil([&] { return driver_.activeWindow() == window_->id(); }));
  EXPECT_FALSE(driver_.isMinimised(entry));
  closeToolCleanly();
}

TEST_F(WineEndToEnd, lengthRunPlacesFarRingsEvenlyAgainstTheStartNormal) {
  ASSERT_NO_FATAL_FAILURE(startToolWithEditor());
  window_->click(Control::RLButton);
  window_->enter(Control::RLBox, "10");
  window_->enter(Control::SectorsBox, "4");
  window_->click(Control::CreateButton);
  ASSERT_TRUE(waitForSelection({4, 5})) << "the run did not end on the fourth sector's end face";
  // DONE reads the selection again.
  window_->click(Control::CreateButton);
  EXPECT_TRUE(waitForPanel("4 5"));
  closeToolCleanly();

  const SavedLevel level = savedLevel();
  expectStraightRun(level, StartWall, {2.5, 5, 7.5, 10});
}

TEST_F(WineEndToEnd, quarterBendTurnsTheLastEndFaceAboutTheBendCentre) {
  constexpr double Radius = 10;
  ASSERT_NO_FATAL_FAILURE(startToolWithEditor());
  window_->enter(Control::RLBox, "10");
  window_->enter(Control::SectorsBox, "3");
  window_->enter(Control::BendAngleBox, "90");
  window_->click(Control::CreateButton);
  ASSERT_TRUE(waitForSelection({3, 5})) << "the run did not end on the third sector's end face";
  closeToolCleanly();

  const SavedLevel level = savedLevel();
  ASSERT_EQ(level.sectors.size(), 4u);
  ASSERT_EQ(level.selection, (Selection{3, 5}));
  expectQuarterBend(outlineOf(level, StartWall), outlineOf(level, level.selection), Radius);
}

TEST_F(WineEndToEnd, badSectorsNumberShowsItsMessageAndBuildsNothing) {
  ASSERT_NO_FATAL_FAILURE(startToolWithEditor());
  window_->enter(Control::SectorsBox, "4x");
  window_->click(Control::CreateButton);
  const std::optional<SeenBox> box = waitForBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, ToolTitle);
  EXPECT_EQ(box->text, "INVALID SECTORS NUMBER");
  EXPECT_EQ(box->buttons, "OK");
  EXPECT_EQ(box->icon, "none");
  closeBox();
  EXPECT_EQ(probe_.selection(), StartWall);
  closeToolCleanly();
  EXPECT_EQ(savedLevel().sectors.size(), 1u);
}

// The editor going away is no reason for the tool to go too: the next host call ends in the
// default error box, one at a time, and the tool runs on until the user closes it.
TEST_F(WineEndToEnd, aKilledEditorMakesEachNextCallOneErrorBox) {
  ASSERT_NO_FATAL_FAILURE(startToolWithEditor());
  ASSERT_TRUE(probe_.killEditor());

  // Coming back refreshes the panel, which fails; the box's coming and going is no new
  // activation, so closing it brings no other. The box takes the activation at once, so the
  // window's own is not waited for.
  ASSERT_TRUE(driver_.activate(other_.window()));
  std::this_thread::sleep_for(AwayDwell);
  driver_.requestActivation(window_->id());
  expectErrorBox("the refresh on coming back");
  EXPECT_TRUE(staysWithoutBox()) << "closing the box brought another";

  window_->click(Control::CreateButton);
  expectErrorBox("CREATE");
  EXPECT_TRUE(staysWithoutBox());
  EXPECT_TRUE(tool_->isRunning()) << tool_->errorOutput();
  closeToolCleanly();
}

}  // namespace
}  // namespace e2e
