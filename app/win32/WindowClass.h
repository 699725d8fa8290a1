#pragma once

#include <windows.h>

namespace app {

HINSTANCE programInstance();

// Registers a class of the program's top-level windows: its icon, the arrow pointer. A second
// registration of the same name finds it registered already.
void registerWindowClass(const wchar_t* name, WNDPROC procedure);

}  // namespace app
