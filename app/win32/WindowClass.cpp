/*
 * Registers window classes under the handle of the running executable, which is what a null module
 * name yields.
 */
#include "app/win32/WindowClass.h"

#include "app/win32/ResourceIds.h"

namespace app {

HINSTANCE programInstance() { return GetModuleHandleW(nullptr); }

void registerWindowClass(const wchar_t* name, WNDPROC procedure) {
  // Zeroed so that fields left unset mean none; with no background brush, the window must paint
  // its own background.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = programInstance();
  windowClass.hIcon = LoadIconW(programInstance(), MAKEINTRESOURCEW(KESTROW_ICON));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

}  // namespace app
