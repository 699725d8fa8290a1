/*
 * Turns each window operation into a run of xdotool, xwininfo, xprop or import in the desktop
 * session and reads the answer from its text or bytes. No window state is kept between calls, so
 * every query sees the desktop as it is now. Typing and keys name no window and go to the one with
 * the focus, so callers activate their window first; clicks and captures name theirs.
 */
#include "WindowDriver.h"

#include "DesktopSession.h"
#include "WaitUntil.h"

#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

constexpr int ActivationAttempts = 3;
constexpr std::string_view TypingDelayMs = "40";

// Empty lines are dropped, so a search without output gives an empty list and not one blank id.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// stoi skips the blanks after the label and stops at the line's end, so "Width: 180" gives 180.
int fieldOf(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  if (at == std::string::npos) throw std::runtime_error("xwininfo gave no " + label);
  return std::stoi(report.substr(at + label.size()));
}

// An area at (2,3) of 40 by 50 pixels becomes "40x50+2+3".
std::string areaGeometry(Area area) {
  return std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
         std::to_string(area.x) + "+" + std::to_string(area.y);
}

}  // namespace

std::string WindowDriver::xdotool(std::vector<std::string> arguments) {
  return session_.run("xdotool", std::move(arguments)).output;
}

std::vector<WindowId> WindowDriver::windowsTitled(const std::string& pattern) {
  return linesOf(xdotool({"search", "--onlyvisible", "--name", pattern}));
}

std::optional<WindowId> WindowDriver::waitForWindow(const std::string& pattern) {
  std::vector<WindowId> found;
  if (!waitUntil([&] { return !(found = windowsTitled(pattern)).empty(); })) return std::nullopt;
  return found.front();
}

bool WindowDriver::waitUntilGone(const WindowId& window, std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        // A window that is unmapped but still exists counts as gone too, as its map state is no
        // longer IsViewable.
        return session_.run("xwininfo", {"-id", window}).output.find("IsViewable") ==
               std::string::npos;
      },
      limit);
}

Area WindowDriver::screenArea(const WindowId& window) {
  const std::string report = session_.run("xwininfo", {"-id", window}).output;
  return {fieldOf(report, "Absolute upper-left X:"), fieldOf(report, "Absolute upper-left Y:"),
          fieldOf(report, "Width:"), fieldOf(report, "Height:")};
}

bool WindowDriver::isOnTaskBar(const WindowId& window) {
  // A window without the property has not asked to be left out, so it counts as on the task bar.
  return session_.run("xprop", {"-id", window, "_NET_WM_STATE"})
             .output.find("_NET_WM_STATE_SKIP_TASKBAR") == std::string::npos;
}

bool WindowDriver::isMinimised(const WindowId& window) {
  return session_.run("xprop", {"-id", window, "WM_STATE"}).output.find("Iconic") !=
         std::string::npos;
}

void WindowDriver::minimise(const WindowId& window) {
  xdotool({"windowminimize", "--sync", window});
}

std::optional<WindowId> WindowDriver::activeWindow() {
  const std::vector<std::string> lines = linesOf(xdotool({"getactivewindow"}));
  if (lines.empty()) return std::nullopt;
  return lines.front();
}

bool WindowDriver::activate(const WindowId& window) {
  // One request may go unheeded, so it is repeated: three attempts, each with up to five seconds
  // for the window to become active.
  for (int attempt = 0; attempt < ActivationAttempts; ++attempt) {
    xdotool({"windowactivate", "--sync", window});
    if (waitUntil([&] { return activeWindow() == window; }, std::chrono::seconds(5))) return true;
  }
  return false;
}

void WindowDriver::requestActivation(const WindowId& window) {
  xdotool({"windowactivate", window});
}

ScreenPoint WindowDriver::clientOrigin(const WindowId& window) {
  const std::string report = session_.run("xwininfo", {"-id", window}).output;
  return {fieldOf(report, "Absolute upper-left X:"), fieldOf(report, "Absolute upper-left Y:")};
}

void WindowDriver::click(const WindowId& window, ScreenPoint clientPoint) {
  // The origin is read anew for each click, so a moved window is still hit: with its origin at
  // (201,128), client point (10,20) is clicked at (211,148).
  const ScreenPoint origin = clientOrigin(window);
  // No --sync: it waits for a motion that never comes when the pointer is already there, and
  // the server handles one client's XTEST requests in order anyway.
  xdotool({"mousemove", std::to_string(origin.x + clientPoint.x),
           std::to_string(origin.y + clientPoint.y), "click", "1"});
}

void WindowDriver::type(const std::string& text) {
  // The "--" ends the options, so that text such as "-5" is typed and not taken for one.
  xdotool({"type", "--delay", std::string(TypingDelayMs), "--", text});
}

void WindowDriver::key(const std::string& keys) { xdotool({"key", "--clearmodifiers", keys}); }

std::string WindowDriver::capture(const WindowId& window, Area area) {
  // The picture goes to standard output without a header, three bytes a pixel, so 10 by 10 pixels
  // make 300 bytes.
  return session_
      .run("import", {"-silent", "-window", window, "-crop", areaGeometry(area), "+repage",
                      "-depth", "8", "rgb:-"})
      .output;
}

}  // namespace e2e
