/*
 * Runs a real editor window over a level and checks what shows in it: the selection text, mouse
 * picking, repaints, framing and the opening of level files. The tests create the level, then its
 * mutex, then the window given both, so the window is destroyed before the things it works on.
 * Changes come straight on the level, through the served application object, or through the
 * window. Paints arrive later than the changes that cause them, so tests that count them run the
 * event loop and read a counter installed as an event filter on the view.
 */
#include "standin/view/EditorWindow.h"

#include "standin/ApplicationObject.h"
#include "standin/LevelFile.h"
#include "standin/view/LevelView.h"
#include "standin/SampleLevel.h"
#include "tests/standin/AutomationCall.h"
#include "tests/standin/TemporaryFolder.h"
#include "tests/standin/view/ViewLevels.h"

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

namespace {

using namespace standinviewtest;
using platform::CallKind;
using platform::Variant;
using standintest::byRef;
using standintest::call;

constexpr int WaitMs = 5000;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  // Returning false lets the event go on to the widget; returning true would swallow the paint
  // that is being counted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The window on screen, its first paint done.
void showAndSettle(standin::EditorWindow& window) {
  window.resize(900, 650);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
}

// The view draws on its own thread, a large level for a while after it is shown.
void waitUntilNoMorePaints(const PaintCounter& counter) {
  // One 400 ms stretch without a paint counts as quiet. Fifty of them bound the wait at about 20
  // seconds, so a view that keeps drawing fails the test instead of hanging it.
  constexpr int QuietMs = 400;
  constexpr int MostWaits = 50;
  for (int wait = 0; wait < MostWaits; ++wait) {
    const int before = counter.paints;
    QTest::qWait(QuietMs);
    if (counter.paints == before) return;
  }
  ADD_FAILURE() << "the view never stops drawing";
}

// The point must be one the camera can project, as the optional is read unchecked. Rounding picks
// the nearest whole pixel: 10.6 gives 11, where a plain cast would give 10.
QPoint pixelOf(const standin::LevelView& view, standin::Vec3 point) {
  const std::optional<standin::ScreenPoint> pixel = view.camera().project(point);
  return {static_cast<int>(std::lround(pixel->x)), static_cast<int>(std::lround(pixel->y))};
}

// The text must match exactly, with the ampersand of the shortcut letter and any dots, as in
// "&Open...". Gives null when no action matches, so callers check before triggering.
QAction* actionNamed(QWidget& window, const QString& text) {
  for (QAction* action : window.findChildren<QAction*>()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// The two sectors differ in vertex count, 3 and 4, so a test can tell which one it was served. The
// selection is on the second, unlike the sample level's.
standin::Level triangleLevel() {
  standin::Sector triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {}}}};
  standin::Sector square{{{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}, {{{0, 1, 2, 3}, {}}}};
  return standin::Level({triangle, square}, {1, 0});
}

// The text is read right after each change with no event loop run in between, so an update put off
// to a later event would fail here.
TEST(EditorWindow, showsTheSelectionAndFollowsEveryChangeOfIt) {
  standin::Level level = standin::makeSampleLevel();
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);
  EXPECT_EQ(window.selectionText(), "Sector 0, surface 3");
  level.select(SouthWall);
  EXPECT_EQ(window.selectionText(), "Sector 0, surface 2");
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  call(app, "SetCurSF", CallKind::Method, {byRef(0), byRef(5)});
  EXPECT_EQ(window.selectionText(), "Sector 0, surface 5");
}

TEST(EditorWindow, aClickOnAWallSelectsItAndADragDoesNot) {
  standin::Level level = standin::makeSampleLevel();
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);
  showAndSettle(window);
  standin::LevelView& view = window.view();
  const QPoint northWall = pixelOf(view, centroidOf(level, NorthWall));
  const QPoint floor = pixelOf(view, centroidOf(level, Floor));

  // Press and release lie on different surfaces, so neither may become selected: the selection
  // stays at the sample level's east wall.
  QTest::mousePress(&view, Qt::LeftButton, {}, floor);
  QTest::mouseMove(&view, northWall);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, northWall);
  EXPECT_EQ(level.selection(), EastWall);

  // The pixel is worked out again because the drag may have changed the camera, and the old
  // position could then hit another surface.
  const QPoint movedNorthWall = pixelOf(view, centroidOf(level, NorthWall));
  QTest::mouseClick(&view, Qt::LeftButton, {}, movedNorthWall);
  EXPECT_EQ(level.selection(), NorthWall);
  EXPECT_EQ(window.selectionText(), "Sector 0, surface 4");
}

TEST(EditorWindow, theViewRedrawsWhenAClientCallsUpdateMap) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);
  PaintCounter counter;
  // Installed before the window is shown, so that the first frame is counted too.
  window.view().installEventFilter(&counter);
  showAndSettle(window);
  // The first frame is drawn on the view's own thread.
  ASSERT_TRUE(QTest::qWaitFor([&counter] { return counter.paints > 0; }, WaitMs));
  QTest::qWait(100);
  // Paints left over from showing are dropped, and a further 100 ms must bring none. Only then can
  // a later paint be put down to UpdateMap.
  counter.paints = 0;
  QTest::qWait(100);
  ASSERT_EQ(counter.paints, 0);
  call(app, "UpdateMap", CallKind::Method);
  EXPECT_TRUE(QTest::qWaitFor([&counter] { return counter.paints > 0; }, WaitMs));
}

// A client's run of changes must not wait on a paint after every call.
TEST(EditorWindow, theViewDrawsAStreamOfChangesFarLessOftenThanItChanges) {
  standin::Level level = standin::makeSampleLevel();
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);
  showAndSettle(window);
  PaintCounter counter;
  window.view().installEventFilter(&counter);
  constexpr int Changes = 100;
  for (int change = 0; change < Changes; ++change) {
    level.addSector();
    // Running events after each change gives paints the chance to arrive, so a low count is not
    // merely a starved event loop.
    QCoreApplication::processEvents();
  }
  // For 100 changes at most 9 paints may come. The wait below then makes sure the view does draw,
  // since a count of zero would pass here.
  EXPECT_LT(counter.paints, Changes / 10);
  EXPECT_TRUE(QTest::qWaitFor([&counter] { return counter.paints > 0; }, WaitMs));
}

// However long a whole drawing of the level takes, a run streaming in is seen as it grows.
TEST(EditorWindow, theViewKeepsShowingARunStreamingIntoALargeLevel) {
  constexpr int LargeLevelRooms = 4000;
  constexpr int StreamMs = 1500;
  constexpr int FewestPaints = 5;
  standin::Level level(roomRow(LargeLevelRooms, 10), EastWall);
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);
  PaintCounter counter;
  window.view().installEventFilter(&counter);
  showAndSettle(window);
  // The first drawing of 4000 rooms must be over, or its paints would count towards the stream's.
  waitUntilNoMorePaints(counter);
  counter.paints = 0;
  QElapsedTimer streaming;
  streaming.start();
  while (streaming.elapsed() < StreamMs) {
    const int sector = level.addSector();
    level.addVertex(sector, {0, 0, static_cast<double>(sector)});
    QCoreApplication::processEvents();
  }
  // Five paints in 1500 ms is one per 300 ms on average. A view that waited for the changes to
  // pause before drawing would miss this.
  EXPECT_GE(counter.paints, FewestPaints);
}

// Framing goes by the boxes of the sectors as the view copied them once the copy is current.
TEST(EditorWindow, framingShowsTheSectorsAddedSinceTheWindowOpened) {
  constexpr standin::Vec3 FarCorner{60, -40, 10};
  standin::Level level = standin::makeSampleLevel();
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);
  showAndSettle(window);
  level.addSector();
  const int far = level.addSector();
  level.addVertex(far, FarCorner);
  // Gives the view time to copy the new sectors, which framing relies on.
  QTest::qWait(100);
  standin::LevelView& view = window.view();
  // The corner must start out of view, or finding it in view after framing would prove nothing.
  ASSERT_FALSE(view.rect().contains(pixelOf(view, FarCorner)));
  view.frameLevel();
  EXPECT_TRUE(view.rect().contains(pixelOf(view, FarCorner)));
  EXPECT_TRUE(view.rect().contains(pixelOf(view, {0, 0, 0})));
}

TEST(EditorWindow, openingALevelReplacesWhatTheServedObjectsSee) {
  const standintest::TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "two.json";
  standin::saveLevel(triangleLevel(), file);
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  // Fetched before the file is opened and used after it, so the level has to be replaced in place
  // for this object to see the new sectors.
  const platform::ObjectRef served = call(app, "Level", CallKind::Get).result.as<platform::ObjectRef>();
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);

  window.openLevel(file);

  // The -1 arguments are passed by reference and overwritten by the call, so 1 and 0 can only come
  // from the opened file's selection.
  const standintest::CallResult selection =
      call(app, "GetCurSF", CallKind::Method, {byRef(-1), byRef(-1)});
  EXPECT_EQ(selection.args[0].value, Variant(1));
  EXPECT_EQ(selection.args[1].value, Variant(0));
  const platform::ObjectRef surface = standintest::objectOf(
      call(served, "GetSurface", CallKind::Method, {byRef(1), byRef(0)}));
  EXPECT_EQ(call(surface, "NVertices", CallKind::Get).result, Variant(4));
  EXPECT_EQ(window.selectionText(), "Sector 1, surface 0");
  EXPECT_EQ(window.windowTitle(), "jed-standin - two.json");
}

// Answers the file dialog with `file`, then reads and closes the message box that follows.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(const std::filesystem::path& file) : file_(QString::fromStdString(file.string())) {
    // Modal boxes run their own event loop, where this timer keeps firing. The answerer must
    // therefore exist before the action that opens them is triggered.
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start(20);
  }
  QString messageText() const { return message_; }

 private:
  void answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialog->selectFile(file_);
      // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
      // dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // Under load the file dialog may not have listed the folder yet and answers the accept
      // with a box of its own: dismiss that one and accept the dialog again.
      const bool isTheDialogsOwn = qobject_cast<QFileDialog*>(box->parentWidget()) != nullptr;
      box->accept();
      // The timer keeps running here, so a later tick finds the file dialog again and accepts it
      // once more.
      if (isTheDialogsOwn) return;
      message_ = box->text();
      timer_.stop();
    }
  }

  QString file_;
  QString message_;
  QTimer timer_;
};

TEST(EditorWindow, showsWhyALevelFileCannotBeOpenedAndKeepsTheLevel) {
  const standintest::TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "broken.json";
  // The JSON breaks off inside the array. The unnamed stream closes at the end of this statement,
  // so the text is on disk before anything reads it.
  std::ofstream(file) << "{\"sectors\": [";
  standin::Level level = standin::makeSampleLevel();
  const std::vector<standin::Sector> before = level.sectors();
  std::mutex levelMutex;
  standin::EditorWindow window(level, levelMutex, std::nullopt);
  showAndSettle(window);
  QAction* open = actionNamed(window, "&Open...");
  ASSERT_NE(open, nullptr);

  const ModalAnswerer answerer(file);
  open->trigger();

  // The expected text comes from loading the same file directly, so the test does not fix its
  // wording. The check for an empty text keeps two missing messages from passing as equal.
  std::string expected;
  try {
    standin::loadLevel(file);
  } catch (const standin::LevelFileError& error) {
    expected = error.what();
  }
  EXPECT_EQ(answerer.messageText().toStdString(), expected);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(level.sectors(), before);
}

}  // namespace
