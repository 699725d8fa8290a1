#pragma once

#include <windows.h>

namespace app {

HINSTANCE programInstance();

// Registers a class of the program's top-level windows: its icon, the arrow pointer. A second
// registration of the same name finds it registered already.
void registerWindowClass(const wchar_t* name, WNDPROC procedure);

// The procedure of windows that keep their object in GWLP_USERDATA and hand it every message;
// a message before the object is set, or after it is cleared, gets the system's default.
template <class Window>
LRESULT CALLBACK objectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handleMessage(message, wParam, lParam);
}

}  // namespace app
