/*
 * Shows the level in a window and ties the menus to loading, saving and exporting it. Other
 * threads may change the level at the same time, so the window uses it under the shared mutex and
 * hears of changes through levelChanged(), which passes new selections to the window's thread.
 * Whether there is something to save is found by comparing the sectors' revisions with those
 * remembered at the last open or save. File actions run through runFileAction(), and closing goes
 * through mayClose(), which may itself start a save.
 */
#include "standin/view/EditorWindow.h"

#include "standin/Level.h"
#include "standin/LevelFile.h"
#include "standin/view/LevelView.h"
#include "standin/ObjExport.h"
#include "standin/TextPattern.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QThread>

namespace standin {
namespace {

constexpr QSize DefaultSize(1000, 720);
constexpr std::string_view TitlePattern = "jed-standin - {}";
constexpr std::string_view SampleLevelName = "sample level";
constexpr std::string_view SelectionPattern = "Sector {}, surface {}";
constexpr std::string_view ErrorTitle = "jed-standin";
constexpr std::string_view HintText =
    "Click a surface to select it. Left-drag: orbit. Right- or shift-drag: pan. Wheel: zoom.";
constexpr std::string_view FileMenuText = "&File";
constexpr std::string_view OpenText = "&Open...";
constexpr std::string_view SaveText = "&Save";
constexpr std::string_view SaveAsText = "Save &As...";
constexpr std::string_view ExportText = "&Export OBJ...";
constexpr std::string_view QuitText = "&Quit";
constexpr std::string_view ViewMenuText = "&View";
constexpr std::string_view FrameText = "&Frame level";
constexpr std::string_view OpenDialogTitle = "Open level";
constexpr std::string_view SaveDialogTitle = "Save level as";
constexpr std::string_view ExportDialogTitle = "Export level as OBJ";
constexpr std::string_view UnsavedChangesText = "The level has changes that are not saved.";
constexpr std::string_view UnsavedChangesQuestion = "Save them before closing?";
constexpr std::string_view LevelFilter = "Level files (*.json);;All files (*)";
constexpr std::string_view ObjFilter = "Wavefront OBJ (*.obj);;All files (*)";
constexpr Qt::Key FrameKey = Qt::Key_F;
constexpr QKeyCombination ExportKeys(Qt::ControlModifier, Qt::Key_E);
// Named, as the platforms' own binding for quitting is not Ctrl+Q everywhere, or is missing.
constexpr QKeyCombination QuitKeys(Qt::ControlModifier, Qt::Key_Q);

QString text(std::string_view utf8) {
  // The size is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Empty when the user cancelled.
std::optional<std::filesystem::path> chosenPath(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  return std::filesystem::path(name.toStdString());
}

}  // namespace

EditorWindow::EditorWindow(Level& level, std::mutex& levelMutex,
                           std::optional<std::filesystem::path> levelFile, QWidget* parent)
    : QMainWindow(parent),
      level_(level),
      levelMutex_(levelMutex),
      levelFile_(std::move(levelFile)),
      view_(new LevelView(level, levelMutex, this)),
      selectionLabel_(new QLabel(this)) {
  setCentralWidget(view_);
  resize(DefaultSize);
  statusBar()->addWidget(new QLabel(text(HintText), this));
  statusBar()->addPermanentWidget(selectionLabel_);
  createMenus();
  showTitle();
  // Held from reading the selection to registering as a listener, so a change made by another
  // thread cannot fall between the two and go unseen.
  const std::lock_guard lock(levelMutex_);
  showSelection(level_.selection());
  // The level handed in counts as saved, so closing an untouched window asks nothing.
  rememberSavedLevel();
  level_.addListener(*this);
}

EditorWindow::~EditorWindow() {
  // Changes are announced with the mutex held, so taking it here waits for a running
  // levelChanged() to finish before the window's members go.
  const std::lock_guard lock(levelMutex_);
  level_.removeListener(*this);
}

void EditorWindow::openLevel(const std::filesystem::path& file) {
  // Loaded before the lock is taken: a file that fails to load throws with the served level, the
  // file name and the title as they were, and other threads need not wait for the loading.
  Level loaded = loadLevel(file);
  {
    const std::lock_guard lock(levelMutex_);
    level_.replaceWith(std::move(loaded));
    // Under the same lock as the replacement, or a change made by another thread in between would
    // be remembered as saved.
    rememberSavedLevel();
  }
  levelFile_ = file;
  showTitle();
  view_->frameLevel();
}

void EditorWindow::saveLevelAs(const std::filesystem::path& file) {
  {
    const std::lock_guard lock(levelMutex_);
    // If this throws, the revisions, the file name and the title keep their old values, so the
    // level still counts as unsaved. The lock lasts until the revisions are taken, so they are
    // those of the level just written.
    saveLevel(level_, file);
    rememberSavedLevel();
  }
  levelFile_ = file;
  showTitle();
}

bool EditorWindow::hasUnsavedChanges() const {
  const std::lock_guard lock(levelMutex_);
  // Compares the whole lists, so a change in the number of sectors counts too: with {4, 7}
  // remembered, both {4, 8} and {4, 7, 1} are unsaved changes.
  return level_.sectorRevisions() != savedRevisions_;
}

QString EditorWindow::selectionText() const { return selectionLabel_->text(); }

void EditorWindow::createMenus() {
  QMenu* file = menuBar()->addMenu(text(FileMenuText));
  file->addAction(text(OpenText), QKeySequence::Open, this, &EditorWindow::openFromDialog);
  file->addAction(text(SaveText), QKeySequence::Save, this, &EditorWindow::save);
  file->addAction(text(SaveAsText), QKeySequence::SaveAs, this, &EditorWindow::saveAsFromDialog);
  file->addAction(text(ExportText), QKeySequence(ExportKeys), this, &EditorWindow::exportFromDialog);
  file->addSeparator();
  file->addAction(text(QuitText), QKeySequence(QuitKeys), this, &QWidget::close);
  QMenu* view = menuBar()->addMenu(text(ViewMenuText));
  view->addAction(text(FrameText), QKeySequence(FrameKey), view_, &LevelView::frameLevel);
}

void EditorWindow::openFromDialog() {
  runFileAction(chosenPath(QFileDialog::getOpenFileName(this, text(OpenDialogTitle), {},
                                                        text(LevelFilter))),
                [this](const std::filesystem::path& file) { openLevel(file); });
}

void EditorWindow::save() {
  // A level that came from no file has nowhere to be saved yet, so the user is asked for a name,
  // which later saves then use.
  if (!levelFile_) {
    saveAsFromDialog();
    return;
  }
  runFileAction(levelFile_, [this](const std::filesystem::path& file) { saveLevelAs(file); });
}

void EditorWindow::saveAsFromDialog() {
  runFileAction(chosenPath(QFileDialog::getSaveFileName(this, text(SaveDialogTitle), {},
                                                        text(LevelFilter))),
                [this](const std::filesystem::path& file) { saveLevelAs(file); });
}

void EditorWindow::exportFromDialog() {
  runFileAction(chosenPath(QFileDialog::getSaveFileName(this, text(ExportDialogTitle), {},
                                                        text(ObjFilter))),
                [this](const std::filesystem::path& file) {
                  // Exporting leaves the file name and the remembered revisions alone, so a level
                  // that was only exported still counts as unsaved.
                  const std::lock_guard lock(levelMutex_);
                  exportObj(level_, file);
                });
}

void EditorWindow::runFileAction(const std::optional<std::filesystem::path>& file,
                                 const FileAction& action) {
  if (!file) return;
  try {
    action(*file);
  } catch (const LevelFileError& error) {
    QMessageBox::warning(this, text(ErrorTitle), QString::fromUtf8(error.what()));
  }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (mayClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool EditorWindow::mayClose() {
  if (isSavedOnExit_ || !hasUnsavedChanges()) return true;
  QMessageBox box(QMessageBox::Warning, text(ErrorTitle), text(UnsavedChangesText),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText(text(UnsavedChangesQuestion));
  box.setDefaultButton(QMessageBox::Save);
  const int answer = box.exec();
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  save();
  // Asks again instead of assuming success: the user may have cancelled the file dialog, or the
  // save may have failed with a message. Either way the window stays open.
  return !hasUnsavedChanges();
}

// The sectors' revisions tell what changed since; used holding the level's mutex.
void EditorWindow::rememberSavedLevel() { savedRevisions_ = level_.sectorRevisions(); }

void EditorWindow::showSelection(Selection selection) {
  // The shown selection starts out empty, so the first call sets the label whatever the selection
  // is.
  if (selection == shownSelection_) return;
  shownSelection_ = selection;
  selectionLabel_->setText(text(fillPattern(
      SelectionPattern, {std::to_string(selection.sector), std::to_string(selection.surface)})));
}

void EditorWindow::showTitle() {
  const std::string name = levelFile_ ? levelFile_->filename().string() : std::string(SampleLevelName);
  setWindowTitle(text(fillPattern(TitlePattern, {name})));
}

// Runs on every change of the level, on the thread that made it, most of which leave the
// selection as it was: only a new selection is handed to the window's thread.
void EditorWindow::levelChanged() {
  // Takes no lock, as the thread making the change already holds the mutex and locking it again
  // would deadlock.
  const Selection selection = level_.selection();
  const bool isPosted = selection == postedSelection_;
  // Recorded before the thread is tested, so that changes made on the window's own thread count as
  // well. If A was posted and the window then selects B, a return to A from another thread differs
  // from B and is queued; otherwise it would pass for already posted.
  postedSelection_ = selection;
  if (QThread::currentThread() == thread()) {
    showSelection(selection);
    return;
  }
  if (isPosted) return;
  // Widgets may be touched only on the window's thread. Queueing also spares the caller, who holds
  // the mutex, from waiting, and the selection is copied so that the queued call need not read the
  // level.
  QMetaObject::invokeMethod(this, [this, selection] { showSelection(selection); },
                            Qt::QueuedConnection);
}

void EditorWindow::redrawRequested() {}

}  // namespace standin
