#pragma once

#include <windows.h>

namespace app {

// Makes a single-line edit box select its whole text whenever it receives the focus, however
// the focus came: by the tab key, by a click, or by the program.
void makeAutoSelecting(HWND edit);

}  // namespace app
