/*
 * Free functions that read a live window's position, text, class, font and style bits through
 * Win32 calls and return plain values a test can compare.
 */
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

namespace win32test {

// A control's place in its parent's client area.
struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Place&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << place.left << ", " << place.top << ", " << place.width << " x " << place.height;
  }
};

inline Place placeInParent(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // A RECT is laid out as two POINTs, so mapping 2 points takes both corners from screen to the
  // parent's client coordinates in one call.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline std::wstring textOf(HWND window) {
  // Text beyond 255 characters is cut off.
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

inline std::wstring classOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

inline LOGFONTW fontOf(HWND control) {
  LOGFONTW font{};
  auto* handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  GetObjectW(handle, sizeof font, &font);
  return font;
}

// True only when every bit of `style` is set, so a combined mask needs all its parts.
inline bool hasStyle(HWND window, LONG style) {
  return (GetWindowLongW(window, GWL_STYLE) & style) == style;
}

inline bool hasExStyle(HWND window, LONG style) {
  return (GetWindowLongW(window, GWL_EXSTYLE) & style) == style;
}

}  // namespace win32test
