#pragma once

#include "standin/Level.h"
#include "standin/LevelListener.h"

#include <QMainWindow>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class QCloseEvent;
class QLabel;

namespace standin {

class LevelView;

// The stand-in editor's window: the level's view, the selection in the status bar, and the
// File menu's level files and OBJ export. Its file actions show their failures in a message box.
// Closing it (File > Quit, Ctrl+Q, the close box) with changes to the level's sectors since it
// was opened or saved asks whether to save them, unless the program saves the level on exit.
class EditorWindow : public QMainWindow, private LevelListener {
 public:
  // The level and its mutex must outlive the window, which holds the mutex whenever it uses the
  // level. `levelFile` is where it was loaded from, for Save.
  EditorWindow(Level& level, std::mutex& levelMutex,
               std::optional<std::filesystem::path> levelFile, QWidget* parent = nullptr);
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;
  ~EditorWindow() override;

  // Replaces the served level's contents with the file's and frames it. Throws LevelFileError.
  void openLevel(const std::filesystem::path& file);
  // Saves the level and makes the file the one Save writes. Throws LevelFileError.
  void saveLevelAs(const std::filesystem::path& file);

  // Whether the program writes the level to a file of its own when it ends; closing then asks
  // nothing.
  void setSavedOnExit(bool isSavedOnExit) { isSavedOnExit_ = isSavedOnExit; }
  bool hasUnsavedChanges() const;

  QString selectionText() const;
  LevelView& view() { return *view_; }

 private:
  void createMenus();
  void openFromDialog();
  void save();
  void saveAsFromDialog();
  void exportFromDialog();
  using FileAction = std::function<void(const std::filesystem::path&)>;

  // Runs the action on the file, if the user chose one, at the window's event boundary: a
  // LevelFileError is shown in a message box, not thrown on.
  void runFileAction(const std::optional<std::filesystem::path>& file, const FileAction& action);
  void closeEvent(QCloseEvent* event) override;
  // Asks whether to save the unsaved changes, and saves them if so; false when the user
  // cancels, or the save does not happen.
  bool mayClose();
  void rememberSavedLevel();
  void showSelection(Selection selection);
  void showTitle();
  void levelChanged() override;
  void redrawRequested() override;

  Level& level_;
  std::mutex& levelMutex_;
  std::optional<std::filesystem::path> levelFile_;
  LevelView* view_;
  QLabel* selectionLabel_;
  std::optional<Selection> shownSelection_;
  // The selection last handed to the window's thread; used holding the level's mutex.
  std::optional<Selection> postedSelection_;
  // The sectors' revisions when the level was last opened or saved.
  std::vector<std::uint64_t> savedRevisions_;
  bool isSavedOnExit_ = false;
};

}  // namespace standin
