#pragma once

#include "WaitUntil.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class DesktopSession;

// An X window id as the X tools print it.
using WindowId = std::string;

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// A rectangle in a window's client coordinates.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Drives a desktop from outside as a user would: real pointer and key events through the XTEST
// extension, window activation through the window manager, pictures of the screen.
class WindowDriver {
 public:
  explicit WindowDriver(DesktopSession& session) : session_(session) {}

  // Mapped windows whose title matches the extended regular expression, oldest first.
  std::vector<WindowId> windowsTitled(const std::string& pattern);
  std::optional<WindowId> waitForWindow(const std::string& pattern);
  bool waitUntilGone(const WindowId& window, std::chrono::milliseconds limit = PatientWait);

  // The window's place and size on the screen, its frame left out.
  Area screenArea(const WindowId& window);
  // Whether the window asks the window manager for a task-bar entry.
  bool isOnTaskBar(const WindowId& window);
  bool isMinimised(const WindowId& window);
  // Asks the window manager to minimise the window, as its minimise box does.
  void minimise(const WindowId& window);

  std::optional<WindowId> activeWindow();
  // Asks the window manager to activate the window until it is the active one.
  bool activate(const WindowId& window);
  // Asks once and does not wait: for a window that may hand the activation on at once.
  void requestActivation(const WindowId& window);

  ScreenPoint clientOrigin(const WindowId& window);
  void click(const WindowId& window, ScreenPoint clientPoint);
  void type(const std::string& text);
  void key(const std::string& keys);
  // The area's pixels as raw 8-bit RGB.
  std::string capture(const WindowId& window, Area area);

 private:
  std::string xdotool(std::vector<std::string> arguments);

  DesktopSession& session_;
};

}  // namespace e2e
