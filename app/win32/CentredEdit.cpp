/*
 * Centres an edit box's text by shrinking its client area to the height of one line and giving the
 * rest to the frame. A window subclass does this: WM_NCCALCSIZE cuts the area, WM_NCPAINT fills
 * the strips left over, and WM_NCHITTEST counts them as client area. The area is measured afresh
 * for each message instead of being stored, so a new size or font needs no bookkeeping.
 */
#include "app/win32/CentredEdit.h"

#include <commctrl.h>
#include <windowsx.h>

namespace app {
namespace {

constexpr UINT_PTR CentringId = 2;

int lineHeightOf(HWND edit) {
  HDC dc = GetDC(edit);
  auto* font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(edit, dc);
  return metrics.tmHeight;
}

// The client area the system gives the box, inside its border, in the box's window coordinates.
RECT systemClientArea(HWND edit) {
  RECT outer;
  GetWindowRect(edit, &outer);
  RECT client{0, 0, outer.right - outer.left, outer.bottom - outer.top};
  // Goes past this subclass to get the uncut area; SendMessageW would re-enter centringProcedure
  // and cut it. DefSubclassProc works only while the subclass is handling a message, so callers
  // must be too.
  DefSubclassProc(edit, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  return client;
}

// The part of `area` that the text's line takes, in its middle.
RECT textLine(HWND edit, const RECT& area) {
  const int space = (area.bottom - area.top) - lineHeightOf(edit);
  if (space <= 0) return area;
  // The odd pixel goes below: with height 30 and line height 19, space is 11, so 5 go above, 6
  // below and 19 remain.
  return {area.left, area.top + space / 2, area.right, area.bottom - (space - space / 2)};
}

// The brush the box's own background is painted with, asked of its parent as the box asks.
HBRUSH backgroundBrush(HWND edit, HDC dc) {
  const UINT question = IsWindowEnabled(edit) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
  auto* brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(edit), question,
                                                      reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(edit)));
  return brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW);
}

void paintSpaceAroundText(HWND edit) {
  const RECT area = systemClientArea(edit);
  const RECT line = textLine(edit, area);
  // The strips lie outside the client area, so only a window DC reaches them; its origin matches
  // the coordinates of systemClientArea.
  HDC dc = GetWindowDC(edit);
  HBRUSH brush = backgroundBrush(edit, dc);
  const RECT above{area.left, area.top, area.right, line.top};
  const RECT below{area.left, line.bottom, area.right, area.bottom};
  FillRect(dc, &above, brush);
  FillRect(dc, &below, brush);
  ReleaseDC(edit, dc);
}

bool isInSystemClientArea(HWND edit, LPARAM screenPoint) {
  RECT outer;
  GetWindowRect(edit, &outer);
  // The macros keep the sign, as screen coordinates are negative left of or above the primary
  // monitor.
  const POINT point{GET_X_LPARAM(screenPoint) - outer.left, GET_Y_LPARAM(screenPoint) - outer.top};
  const RECT area = systemClientArea(edit);
  return PtInRect(&area, point) != FALSE;
}

LRESULT CALLBACK centringProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      // Either way the first rectangle is the client area.
      RECT& client = *reinterpret_cast<RECT*>(lParam);
      client = textLine(edit, client);
      return result;
    }
    case WM_NCPAINT: {
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      paintSpaceAroundText(edit);
      return result;
    }
    case WM_NCHITTEST:
      if (isInSystemClientArea(edit, lParam)) return HTCLIENT;
      break;
    case WM_SETFONT: {
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      // The new font may change the line height; SWP_FRAMECHANGED brings a WM_NCCALCSIZE although
      // the size stays.
      SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, centringProcedure, CentringId);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void centreTextVertically(HWND edit) {
  SetWindowSubclass(edit, centringProcedure, CentringId, 0);
  // The frame was calculated before the subclass existed, so it is asked for again.
  SetWindowPos(edit, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace app
