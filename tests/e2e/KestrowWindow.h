#pragma once

#include "WindowDriver.h"

#include <functional>
#include <optional>
#include <string>

namespace e2e {

enum class Control { SurfacePanel, RLButton, RLBox, SectorsBox, BendAngleBox, CreateButton };

// Where the control lies in the window's client area, at 96 dots per inch.
Area controlArea(Control control);

// The tool's main window, driven from outside through its controls.
class KestrowWindow {
 public:
  KestrowWindow(WindowDriver& driver, WindowId id) : driver_(driver), id_(std::move(id)) {}

  // Waits for the tool's main window to be mapped.
  static std::optional<WindowId> waitForMainWindow(WindowDriver& driver);

  const WindowId& id() const { return id_; }
  bool activate() { return driver_.activate(id_); }
  void click(Control control);
  // A click gives the box the focus, which selects its whole text, so typing replaces it.
  void enter(Control box, const std::string& text);
  std::string capture(Control control);
  // Another program takes the focus, then the user comes back to the tool, until `isWanted`
  // holds. A toolkit may take a focus-out followed at once by a focus-in for no change at all,
  // so each attempt stays away a little longer, as a slower user would.
  bool switchAwayAndBackUntil(const WindowId& other, const std::function<bool()>& isWanted);
  // Alt+F4, as a user closes the window; true once it is gone.
  bool closeByKeyboard();
  // The modal message box the tool shows over its window.
  std::optional<WindowId> waitForMessageBox();

 private:
  WindowDriver& driver_;
  WindowId id_;
};

}  // namespace e2e
