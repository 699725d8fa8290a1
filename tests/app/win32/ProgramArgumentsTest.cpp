/*
 * Runs the built program as a separate process and checks its answer from outside. For each row it
 * starts the program without a console, searches the desktop's top-level windows for a box of that
 * process, compares title and text, presses OK and then checks the exit code.
 */
#include "tests/app/win32/Win32Probe.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace win32test {
namespace {

// Limits both the search for the box and the wait for the process to end. With a pause of 50 ms
// the search makes 400 tries, 20000 / 50.
constexpr DWORD WaitMs = 20000;
constexpr DWORD PollMs = 50;
// The static text of a message box.
constexpr int MessageTextId = 0xFFFF;

struct BoxSearch {
  DWORD processId;
  HWND box = nullptr;
};

// Returning TRUE lets EnumWindows go on to the next window, FALSE stops it at the first match.
// With no match, box keeps its null.
BOOL CALLBACK findBoxOf(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<BoxSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || classOf(window) != L"#32770" || !IsWindowVisible(window)) {
    return TRUE;
  }
  search->box = window;
  return FALSE;
}

HWND waitForBoxOf(DWORD processId) {
  for (DWORD waited = 0; waited < WaitMs; waited += PollMs) {
    BoxSearch search{processId};
    EnumWindows(findBoxOf, reinterpret_cast<LPARAM>(&search));
    if (search.box != nullptr) return search.box;
    Sleep(PollMs);
  }
  return nullptr;
}

// Started as from the desktop, with no console and no handles to write to, kestrow.exe shows its
// answer in a message box titled Kestrow, and ends once it is closed.
TEST(ProgramArguments, withNowhereToWriteTheAnswerIsAMessageBox) {
  const struct {
    const wchar_t* arguments;
    const wchar_t* text;
    DWORD exitCode;
  } rows[] = {
      {L"--version", L"kestrow 1.0.0.0\n", 0},
      {L"--bogus", L"kestrow: unknown argument \"--bogus\"\n", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments);
    // The path is quoted so that a space in it does not split it into two arguments. The string is
    // not const because CreateProcessW may write into the buffer it is given.
    std::wstring commandLine = std::wstring(L"\"") + KESTROW_EXE + L"\" " + row.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(KESTROW_EXE, commandLine.data(), nullptr, nullptr, FALSE,
                               DETACHED_PROCESS, nullptr, nullptr, &startup, &process));
    const HWND box = waitForBoxOf(process.dwProcessId);
    // This is an expectation, not an assertion, so that a missing box still leads to the clean-up
    // of the process below.
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
      EXPECT_EQ(textOf(box), L"Kestrow");
      // Position 0 means the box's text begins with the row's text; more may follow it.
      EXPECT_EQ(textOf(GetDlgItem(box, MessageTextId)).find(row.text), 0u);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, WaitMs), WAIT_OBJECT_0);
    // Starts as a value no row expects, so a failed query shows up as a wrong exit code.
    DWORD exitCode = ~0u;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, row.exitCode);
    // A program that outlasted the wait reports STILL_ACTIVE and is ended here, so it does not
    // linger after the test.
    if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace
}  // namespace win32test
