#include "app/win32/AutoSelectEdit.h"

#include <commctrl.h>

namespace app {
namespace {

constexpr UINT_PTR AutoSelectId = 1;

void selectAll(HWND edit) { SendMessageW(edit, EM_SETSEL, 0, -1); }

LRESULT CALLBACK autoSelectProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      selectAll(edit);
      return result;
    }
    case WM_LBUTTONDOWN: {
      // The click that brings the focus may put the cursor where it landed after the focus
      // message has selected (wine's edit box places it before); the selection stays. A click
      // in a box that has the focus already places the cursor as usual.
      const bool hadFocus = GetFocus() == edit;
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      if (!hadFocus && GetFocus() == edit) selectAll(edit);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, autoSelectProcedure, AutoSelectId);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void makeAutoSelecting(HWND edit) {
  SetWindowSubclass(edit, autoSelectProcedure, AutoSelectId, 0);
}

}  // namespace app
