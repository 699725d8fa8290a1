/*
 * Turns actions on named controls into clicks, keys and captures at fixed places in the tool's
 * window, which a WindowDriver carries out. Windows are found by title pattern. Switching focus
 * and closing, which the desktop may swallow, are tried up to five times and report failure by
 * returning false.
 */
#include "KestrowWindow.h"

#include <thread>

namespace e2e {
namespace {

// The anchors keep the two patterns apart, since both titles begin with the same word.
constexpr std::string_view MainWindowTitle = "^Kestrow \\(ver\\. 1\\)$";
constexpr std::string_view MessageBoxTitle = "^Kestrow$";

// RLButton at {5, 37, 90, 20} is clicked at (50, 47).
ScreenPoint centreOf(Area area) { return {area.x + area.width / 2, area.y + area.height / 2}; }

}  // namespace

Area controlArea(Control control) {
  switch (control) {
    case Control::SurfacePanel: return {103, 8, 65, 22};
    case Control::RLButton: return {5, 37, 90, 20};
    case Control::RLBox: return {103, 37, 65, 21};
    case Control::SectorsBox: return {103, 64, 65, 21};
    case Control::BendAngleBox: return {103, 91, 65, 21};
    case Control::CreateButton: return {103, 122, 65, 20};
  }
  return {};
}

std::optional<WindowId> KestrowWindow::waitForMainWindow(WindowDriver& driver) {
  return driver.waitForWindow(std::string(MainWindowTitle));
}

void KestrowWindow::click(Control control) { driver_.click(id_, centreOf(controlArea(control))); }

void KestrowWindow::enter(Control box, const std::string& text) {
  click(box);
  driver_.type(text);
}

std::string KestrowWindow::capture(Control control) {
  return driver_.capture(id_, controlArea(control));
}

bool KestrowWindow::switchAwayAndBackUntil(const WindowId& other,
                                           const std::function<bool()>& isWanted) {
  constexpr int Attempts = 5;
  constexpr auto DwellStep = std::chrono::milliseconds(100);
  constexpr auto RepaintWait = std::chrono::seconds(5);
  for (int attempt = 1; attempt <= Attempts; ++attempt) {
    if (!driver_.activate(other)) return false;
    // The stay grows from 100 to 500 milliseconds over the five attempts.
    std::this_thread::sleep_for(attempt * DwellStep);
    if (!activate()) return false;
    if (waitUntil(isWanted, RepaintWait)) return true;
  }
  return false;
}

// Under load a key press can miss the window manager, so one that has no effect is repeated,
// as a user would.
bool KestrowWindow::closeByKeyboard() {
  constexpr int Attempts = 5;
  constexpr auto AttemptWait = std::chrono::seconds(5);
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    // Without the activation the key could close some other window, so it is left out; the wait
    // still runs, as an earlier key press may yet take effect.
    if (activate()) driver_.key("alt+F4");
    if (driver_.waitUntilGone(id_, AttemptWait)) return true;
  }
  return false;
}

std::optional<WindowId> KestrowWindow::waitForMessageBox() {
  return driver_.waitForWindow(std::string(MessageBoxTitle));
}

}  // namespace e2e
