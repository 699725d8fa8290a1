/*
 * Decides where a program without its own console puts its text: a standard handle it was given,
 * the console it was started from, or a message box.
 */
#include "platform/windows/StartingConsole.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace platform {
namespace {

bool hasHandle(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void writeToTheStartingConsole() {
  if (hasHandle(STD_ERROR_HANDLE) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // Attaching a console does not rebind the C streams, so both are reopened on its output;
  // std::cout and std::cerr follow because they are synchronized with stdio.
  std::FILE* reopened = nullptr;
  ::_wfreopen_s(&reopened, L"CONOUT$", L"w", stdout);
  ::_wfreopen_s(&reopened, L"CONOUT$", L"w", stderr);
}

void showProgramText(std::string_view text, std::string_view title, bool isError) {
  const DWORD stream = isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  if (hasHandle(stream) || ::GetConsoleWindow() != nullptr) {
    (isError ? std::cerr : std::cout) << text << std::flush;
    return;
  }
  ::MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(),
                MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace platform
