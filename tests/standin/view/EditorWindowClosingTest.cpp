#include "standin/view/EditorWindow.h"

#include "standin/LevelFile.h"
#include "standin/SampleLevel.h"
#include "tests/standin/TemporaryFolder.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>

namespace {

constexpr int AnswerEveryMs = 20;

// Answers the modal boxes the window opens while it closes: the save question with `answer`,
// a file dialog by cancelling it. Counts the questions.
class CloseAnswerer {
 public:
  explicit CloseAnswerer(QMessageBox::StandardButton answer) : answer_(answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerModal(); });
    timer_.start(AnswerEveryMs);
  }
  int questions() const { return questions_; }
  int dialogs() const { return dialogs_; }

 private:
  void answerModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      ++dialogs_;
      dialog->reject();
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    ++questions_;
    EXPECT_EQ(box->standardButtons(),
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->button(answer_)->click();
  }

  QMessageBox::StandardButton answer_;
  int questions_ = 0;
  int dialogs_ = 0;
  QTimer timer_;
};

using CloseWay = std::function<void(standin::EditorWindow&)>;

void quitFromTheMenu(standin::EditorWindow& window) {
  for (QAction* action : window.findChildren<QAction*>()) {
    if (action->text() == "&Quit") {
      action->trigger();
      return;
    }
  }
  ADD_FAILURE() << "no File > Quit";
}

void pressControlQ(standin::EditorWindow& window) {
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
}

// As the close box does.
void closeTheWindow(standin::EditorWindow& window) { window.close(); }

const struct {
  const char* name;
  CloseWay close;
} CloseWays[] = {
    {"File > Quit", quitFromTheMenu},
    {"Ctrl+Q", pressControlQ},
    {"close box", closeTheWindow},
};

void showAndSettle(standin::EditorWindow& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QApplication::processEvents();
}

// Each way of closing, with each answer to the question: Save writes the level file and
// closes, Discard closes leaving the file, Cancel keeps the window and the changes.
TEST(EditorWindowClosing, asksWhetherToSaveUnsavedChangesEachWay) {
  const struct {
    QMessageBox::StandardButton answer;
    bool isClosed;
    std::size_t sectorsInFile;
  } answers[] = {
      {QMessageBox::Save, true, 2},
      {QMessageBox::Discard, true, 1},
      {QMessageBox::Cancel, false, 1},
  };
  for (const auto& way : CloseWays) {
    for (const auto& row : answers) {
      SCOPED_TRACE(testing::Message() << way.name << ", answer " << row.answer);
      const standintest::TemporaryFolder folder;
      const std::filesystem::path file = folder.path() / "level.json";
      standin::saveLevel(standin::makeSampleLevel(), file);
      standin::Level level = standin::loadLevel(file);
      std::mutex levelMutex;
      standin::EditorWindow window(level, levelMutex, file);
      showAndSettle(window);
      level.addSector();

      const CloseAnswerer answerer(row.answer);
      way.close(window);
      QApplication::processEvents();

      EXPECT_EQ(answerer.questions(), 1);
      EXPECT_EQ(window.isVisible(), !row.isClosed);
      EXPECT_EQ(standin::loadLevel(file).sectors().size(), row.sectorsInFile);
      EXPECT_EQ(window.hasUnsavedChanges(), row.answer != QMessageBox::Save);
    }
  }
}

// Nothing to lose: no changes since opening or saving, a change of the selection alone, or a
// level the program saves on exit anyway. Saving a level that has no file yet asks for one,
// and cancelling that dialog keeps the window.
TEST(EditorWindowClosing, asksOnlyWhenChangesWouldBeLost) {
  const struct {
    const char* name;
    std::function<void(standin::Level&, standin::EditorWindow&)> change;
    int questions;
    int dialogs;
    bool isClosed;
  } rows[] = {
      {"no change", [](standin::Level&, standin::EditorWindow&) {}, 0, 0, true},
      {"selection only", [](standin::Level& level, standin::EditorWindow&) { level.select({0, 1}); },
       0, 0, true},
      {"saved on exit",
       [](standin::Level& level, standin::EditorWindow& window) {
         window.setSavedOnExit(true);
         level.addSector();
       },
       0, 0, true},
      {"no file, dialog cancelled",
       [](standin::Level& level, standin::EditorWindow&) { level.addSector(); }, 1, 1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    standin::Level level = standin::makeSampleLevel();
    std::mutex levelMutex;
    standin::EditorWindow window(level, levelMutex, std::nullopt);
    showAndSettle(window);
    row.change(level, window);

    const CloseAnswerer answerer(QMessageBox::Save);
    window.close();
    QApplication::processEvents();

    EXPECT_EQ(answerer.questions(), row.questions);
    EXPECT_EQ(answerer.dialogs(), row.dialogs);
    EXPECT_EQ(window.isVisible(), !row.isClosed);
  }
}

}  // namespace
