/*
 * Asks Windows for the running program's path, with a larger buffer until it fits.
 */
#include "standin/com/ProgramPath.h"

#include <windows.h>

#include <system_error>

namespace standin {

std::wstring programPath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                              "GetModuleFileNameW");
    }
    // A length equal to the buffer size means the path was cut: 260 of 260 leads to another try
    // with 520.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

}  // namespace standin
