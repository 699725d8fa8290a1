#include "app/win32/Program.h"

#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "tests/app/win32/ThreadWindows.h"
#include "tests/app/win32/WindowSession.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace win32test {
namespace {

constexpr int HungExitCode = 99;
constexpr UINT HangTimeout = 30000;

struct Program {
  standin::Level level = standin::makeSampleLevel();
  testsupport::RecordingHost recorder{standin::makeApplicationObject(level)};
  RecordingMessages messages;
  RecordingOpener shell;
  std::size_t callsAtClose = 0;
  std::size_t releasesAtClose = 0;
  int shownWindows = 0;
};

// The thread timer's callback and the hook have no context of their own.
Program* running = nullptr;

HWND programWindow() {
  const std::vector<HWND> windows = threadWindowsOfClass(GetCurrentThreadId(), L"TForm1");
  return windows.empty() ? nullptr : windows.front();
}

// Once the window is shown and active, closes it as its close box does.
void CALLBACK closeWhenActive(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND form = programWindow();
  if (form == nullptr || GetActiveWindow() != form) return;
  KillTimer(nullptr, timer);
  running->callsAtClose = running->recorder.calls().size();
  running->releasesAtClose = running->recorder.releases().size();
  PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Turns a message loop that never ends into a failure instead of a hang.
void CALLBACK endHungLoop(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(HungExitCode); }

LRESULT CALLBACK countShows(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_SHOWWINDOW && call->wParam != FALSE &&
      classOf(call->hwnd) == L"TForm1") {
    ++running->shownWindows;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct RunningProgram {
  explicit RunningProgram(Program& program) {
    running = &program;
    hook = SetWindowsHookExW(WH_CALLWNDPROC, countShows, nullptr, GetCurrentThreadId());
    guard = SetTimer(nullptr, 0, HangTimeout, endHungLoop);
  }
  ~RunningProgram() {
    KillTimer(nullptr, guard);
    UnhookWindowsHookEx(hook);
    running = nullptr;
  }
  int run(Program& program) { return app::runProgram(program.recorder, program.messages, program.shell); }

  HHOOK hook;
  UINT_PTR guard;
};

TEST(Program, closingTheWindowEndsItWithoutHostCallsThenReleasesTheHandlesInOrder) {
  Program program;
  RunningProgram runner(program);
  SetTimer(nullptr, 0, 10, closeWhenActive);

  EXPECT_EQ(runner.run(program), 0);

  EXPECT_EQ(program.shownWindows, 1);
  ASSERT_GT(program.callsAtClose, 0u);
  EXPECT_EQ(program.recorder.calls().size(), program.callsAtClose);
  // Each refresh hands out four objects; the last sector and surface are still held.
  const int refreshes = static_cast<int>(std::count_if(
      program.recorder.calls().begin(), program.recorder.calls().end(),
      [](const testsupport::RecordedCall& call) { return call.name == "MapMode"; }));
  EXPECT_EQ(refreshes, 2) << "start-up, then the first activation";
  const std::vector<int> atExit(program.recorder.releases().begin() + program.releasesAtClose,
                                program.recorder.releases().end());
  EXPECT_EQ(atExit, (std::vector<int>{4 * refreshes, 4 * refreshes - 2, 0}));
  EXPECT_TRUE(program.messages.shown.empty());
  EXPECT_EQ(programWindow(), nullptr);
}

TEST(Program, refusedStartUpEndsAtOnceWithoutShowingTheWindow) {
  Program program;
  program.recorder.refuseCreation();
  RunningProgram runner(program);

  EXPECT_EQ(runner.run(program), 0);

  EXPECT_EQ(program.shownWindows, 0);
  EXPECT_TRUE(program.recorder.calls().empty());
  EXPECT_EQ(program.messages.shown,
            (std::vector<ShownMessage>{{MessageKind::Message, "START JED (v8.5+) BEFORE USE"}}));
}

}  // namespace
}  // namespace win32test
