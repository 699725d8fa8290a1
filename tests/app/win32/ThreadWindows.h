#pragma once

#include "tests/app/win32/Win32Probe.h"

#include <windows.h>

#include <string>
#include <vector>

namespace win32test {

// The top-level windows of one thread with the class name, visible or not.
inline std::vector<HWND> threadWindowsOfClass(DWORD thread, const std::wstring& kind) {
  struct Search {
    std::wstring kind;
    std::vector<HWND> found;
  } search{kind, {}};
  EnumThreadWindows(
      thread,
      [](HWND candidate, LPARAM found) {
        auto* wanted = reinterpret_cast<Search*>(found);
        if (classOf(candidate) == wanted->kind) wanted->found.push_back(candidate);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace win32test
