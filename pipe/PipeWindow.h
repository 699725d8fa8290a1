#pragma once

#include <string>

namespace pipes {

enum class EditBox { RLBox, SectorsBox, BendAngleBox };

// What the Create command and the generator need of the main window; the window implements it,
// so this folder stays free of any toolkit.
class PipeWindow {
 public:
  virtual ~PipeWindow() = default;

  virtual std::string createCaption() const = 0;
  // The new caption is painted at once, before the caller goes on.
  virtual void setCreateCaption(const std::string& caption) = 0;
  // `RLButton`'s caption: the mode.
  virtual std::string modeCaption() const = 0;
  virtual std::string boxText(EditBox box) const = 0;
  // Modal: returns when the user has closed the message box.
  virtual void showMessage(const std::string& text) = 0;
  // The box receives the keyboard focus with its whole text selected.
  virtual void focusBox(EditBox box) = 0;
  virtual void updateSurfaceSelections() = 0;
};

}  // namespace pipes
