/*
 * Runs the whole Qt program, event loop included, against a recording host over a sample level:
 * once to a normal close, once with creation refused. Since runProgram blocks, whatever must act
 * or watch meanwhile is set up first, such as the timer that closes the window or the event filter
 * that looks for it. The tests then read the exit code, host calls, releases and messages.
 */
#include "app/qt/Program.h"

#include "app/qt/MainWindow.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace apptest {
namespace {

using namespace std::chrono_literals;
using testsupport::MessageKind;
using testsupport::RecordingMessages;
using testsupport::ShownMessage;

// Differs from the 0 that both tests expect, so a timeout fails the comparison.
constexpr int HungExitCode = 99;

// Turns an event loop that never ends into a failure instead of a hang.
struct HangGuard {
  HangGuard() {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(HungExitCode); });
    timer.start(30s);
  }
  QTimer timer;
};

app::MainWindow* shownWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* form = qobject_cast<app::MainWindow*>(widget); form && form->isVisible()) return form;
  }
  return nullptr;
}

struct Program {
  // Declared before recorder, whose host object is built from it; members are initialised in this
  // order.
  standin::Level level = standin::makeSampleLevel();
  testsupport::RecordingHost recorder{standin::makeApplicationObject(level)};
  RecordingMessages messages;
};

TEST(Program, closingTheWindowEndsItWithoutHostCallsThenReleasesTheHandlesInOrder) {
  Program program;
  std::size_t callsAtClose = 0;
  std::size_t releasesAtClose = 0;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    app::MainWindow* form = shownWindow();
    // Waits for an active window, not merely a visible one, so that host calls made on activation
    // are already counted.
    if (!form || !form->isActiveWindow()) return;
    closer.stop();
    callsAtClose = program.recorder.calls().size();
    releasesAtClose = program.recorder.releases().size();
    form->close();
  });
  closer.start();
  HangGuard guard;

  EXPECT_EQ(app::runProgram(program.recorder, program.messages), 0);

  ASSERT_GT(callsAtClose, 0u);
  EXPECT_EQ(program.recorder.calls().size(), callsAtClose);
  // Each refresh hands out four objects; the last sector and surface are still held.
  const int refreshes = static_cast<int>(std::count_if(
      program.recorder.calls().begin(), program.recorder.calls().end(),
      [](const testsupport::RecordedCall& call) { return call.name == "MapMode"; }));
  const std::vector<int> atExit(program.recorder.releases().begin() + releasesAtClose,
                                program.recorder.releases().end());
  // With two refreshes the list must be 8, 6, 0: the numbers fall, and 0 goes last.
  EXPECT_EQ(atExit, (std::vector<int>{4 * refreshes, 4 * refreshes - 2, 0}));
  EXPECT_TRUE(program.messages.shown.empty());
}

TEST(Program, refusedStartUpEndsAtOnceWithoutShowingTheWindow) {
  class ShowRecorder : public QObject {
   public:
    bool eventFilter(QObject* target, QEvent* event) override {
      wasFormShown |= event->type() == QEvent::Show && qobject_cast<app::MainWindow*>(target);
      // False lets the event go on to its target, so watching changes nothing.
      return false;
    }
    bool wasFormShown = false;
  };
  Program program;
  program.recorder.refuseCreation();
  ShowRecorder shows;
  qApp->installEventFilter(&shows);
  HangGuard guard;

  EXPECT_EQ(app::runProgram(program.recorder, program.messages), 0);

  qApp->removeEventFilter(&shows);
  EXPECT_FALSE(shows.wasFormShown);
  EXPECT_TRUE(program.recorder.calls().empty());
  EXPECT_EQ(program.messages.shown,
            (std::vector<ShownMessage>{{MessageKind::Message, "START JED (v8.5+) BEFORE USE"}}));
}

}  // namespace
}  // namespace apptest
