#include "app/win32/Program.h"

#include "platform/windows/WideText.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "tests/app/win32/ThreadWindows.h"
#include "tests/app/win32/WindowSession.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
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
  // The times a window of each class was shown.
  std::map<std::wstring, int> shows;
  // The window whose close is asked for: the main window or the program's task-bar entry.
  std::wstring closedClass = L"TForm1";
};

// The thread timer's callback and the hook have no context of their own.
Program* running = nullptr;

HWND programWindow(const std::wstring& kind = L"TForm1") {
  const std::vector<HWND> windows = threadWindowsOfClass(GetCurrentThreadId(), kind);
  return windows.empty() ? nullptr : windows.front();
}

// Once the window is shown and active, closes it, or the entry, as its close box does.
void CALLBACK closeWhenActive(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND form = programWindow();
  if (form == nullptr || GetActiveWindow() != form) return;
  KillTimer(nullptr, timer);
  running->callsAtClose = running->recorder.calls().size();
  running->releasesAtClose = running->recorder.releases().size();
  PostMessageW(programWindow(running->closedClass), WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Turns a message loop that never ends into a failure instead of a hang.
void CALLBACK endHungLoop(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(HungExitCode); }

LRESULT CALLBACK countShows(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  const bool isShow = code == HC_ACTION && call->message == WM_SHOWWINDOW && call->wParam != FALSE;
  const std::wstring kind = isShow ? classOf(call->hwnd) : std::wstring();
  if (kind == L"TForm1" || kind == L"KestrowApplication") ++running->shows[kind];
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

// The task-bar entry is shown, then the window, once each.
void expectClosedCleanly(const Program& program) {
  EXPECT_EQ(program.shows,
            (std::map<std::wstring, int>{{L"KestrowApplication", 1}, {L"TForm1", 1}}));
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
  EXPECT_EQ(programWindow(L"KestrowApplication"), nullptr);
}

TEST(Program, closingTheWindowEndsItWithoutHostCallsThenReleasesTheHandlesInOrder) {
  for (const std::wstring closed : {L"TForm1", L"KestrowApplication"}) {
    SCOPED_TRACE(platform::toUtf8(closed));
    Program program;
    program.closedClass = closed;
    RunningProgram runner(program);
    SetTimer(nullptr, 0, 10, closeWhenActive);

    EXPECT_EQ(runner.run(program), 0);

    expectClosedCleanly(program);
  }
}

TEST(Program, refusedStartUpEndsAtOnceWithoutShowingTheWindow) {
  Program program;
  program.recorder.refuseCreation();
  RunningProgram runner(program);

  EXPECT_EQ(runner.run(program), 0);

  EXPECT_TRUE(program.shows.empty());
  EXPECT_TRUE(program.recorder.calls().empty());
  EXPECT_EQ(program.messages.shown,
            (std::vector<ShownMessage>{{MessageKind::Message, "START JED (v8.5+) BEFORE USE"}}));
}

}  // namespace
}  // namespace win32test
