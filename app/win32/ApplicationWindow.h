#pragma once

#include "app/win32/WindowClass.h"

#include <windows.h>

namespace app {

// The program's entry in the task bar and in the task switcher, titled with the application
// title and showing the program's icon. It is a window of no size that owns the main window,
// so that the main window has no entry of its own and keeps its longer caption. The main
// window's minimise box minimises the program into this entry, and restoring the entry brings
// the main window back; the entry hands the activation to the main window, or to its box
// while one is open, and passes a close on to the main window.
class ApplicationWindow {
 public:
  ApplicationWindow();
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  HWND handle() const { return window_; }
  // The window this one owns and passes a close to; null when there is none.
  void setMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }
  // Shows the entry without taking the activation.
  void show();
  // Hides the owned windows and leaves the program as its entry.
  void minimize();

 private:
  friend LRESULT CALLBACK objectWindowProcedure<ApplicationWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void restore();
  void passFocus() const;
  void passClose() const;

  HWND window_ = nullptr;
  HWND mainWindow_ = nullptr;
};

}  // namespace app
