#pragma once

#include "standin/Level.h"
#include "standin/LevelListener.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

class QLabel;

namespace standin {

class LevelView;

// The stand-in editor's window: the level's view, the selection in the status bar, and the
// File menu's level files and OBJ export. Its file actions show their failures in a message box.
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
};

}  // namespace standin
