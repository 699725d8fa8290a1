#include "app/win32/ApplicationWindow.h"

#include "app/win32/WindowClass.h"
#include "form/FormDesign.h"
#include "platform/windows/WideText.h"

namespace app {
namespace {

constexpr wchar_t WindowClass[] = L"KestrowApplication";
// No caption and no frame, so that a system that draws a window of no size as one pixel draws
// nothing more; the system menu and the minimise box give the entry its restore, minimise and
// close commands.
constexpr DWORD EntryStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;

// The window most recently active among `window` and those it owns, directly or through
// another.
HWND lastActiveWindow(HWND window) {
  HWND current = window;
  for (HWND next = GetLastActivePopup(current); next != nullptr && next != current;
       next = GetLastActivePopup(current)) {
    current = next;
  }
  return current;
}

}  // namespace

// At the screen's top-left corner, where a system that draws it as a pixel draws it least in
// sight.
ApplicationWindow::ApplicationWindow() {
  registerWindowClass(WindowClass, &objectWindowProcedure<ApplicationWindow>);
  window_ = CreateWindowExW(0, WindowClass, platform::toWide(forms::ApplicationTitle).c_str(),
                            EntryStyle, 0, 0, 0, 0, nullptr, nullptr, programInstance(), nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The entry has no size and draws nothing, so it is destroyed without being hidden first:
// hiding a window a window manager was asked to manage waits for the manager to answer, up to
// two seconds under wine on a desktop that has none.
ApplicationWindow::~ApplicationWindow() {
  if (window_ == nullptr) return;
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
  DestroyWindow(window_);
}

void ApplicationWindow::show() { ShowWindow(window_, SW_SHOWNOACTIVATE); }

// The owned windows, and a box the main window owns, are hidden here rather than left to the
// system, so that restoring shows exactly these again.
void ApplicationWindow::minimize() {
  if (mainWindow_ != nullptr) ShowOwnedPopups(mainWindow_, FALSE);
  ShowOwnedPopups(window_, FALSE);
  ShowWindow(window_, SW_MINIMIZE);
}

void ApplicationWindow::restore() {
  ShowOwnedPopups(window_, TRUE);
  if (mainWindow_ != nullptr) ShowOwnedPopups(mainWindow_, TRUE);
  ShowWindow(window_, SW_RESTORE);
}

LRESULT ApplicationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        minimize();
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_RESTORE && IsIconic(window_)) {
        restore();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      passFocus();
      return 0;
    case WM_CLOSE:
      passClose();
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      window_ = nullptr;
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// The entry itself takes no input: the activation goes on to the main window, or to its box
// while one is open.
void ApplicationWindow::passFocus() const {
  if (mainWindow_ == nullptr) return;
  HWND target = lastActiveWindow(mainWindow_);
  if (!IsWindowVisible(target) || !IsWindowEnabled(target)) return;
  SetActiveWindow(target);
}

// While a box of the program's own is open the main window is disabled and stays open, as its
// close box would.
void ApplicationWindow::passClose() const {
  if (mainWindow_ == nullptr || !IsWindowEnabled(mainWindow_)) return;
  SendMessageW(mainWindow_, WM_CLOSE, 0, 0);
}

}  // namespace app
