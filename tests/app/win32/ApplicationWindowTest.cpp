#include "app/win32/ApplicationWindow.h"

#include "app/win32/MainWindow.h"
#include "app/win32/MessageBoxSink.h"
#include "app/win32/ResourceIds.h"
#include "tests/app/win32/Win32Probe.h"
#include "tests/app/win32/WindowSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace win32test {
namespace {

// The system gives a task-bar entry to every shown top-level window that is marked as an
// application window, or that has no owner and is no tool window.
bool hasTaskBarEntry(HWND window) {
  if (!IsWindowVisible(window)) return false;
  if (hasExStyle(window, WS_EX_APPWINDOW)) return true;
  return GetWindow(window, GW_OWNER) == nullptr && !hasExStyle(window, WS_EX_TOOLWINDOW);
}

std::vector<HWND> taskBarEntries() {
  std::vector<HWND> entries;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND candidate, LPARAM found) {
        if (hasTaskBarEntry(candidate)) {
          reinterpret_cast<std::vector<HWND>*>(found)->push_back(candidate);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&entries));
  return entries;
}

// The program as it starts: the entry shown, then the window, active.
struct ShownProgram : WindowSession {
  ShownProgram() {
    open();
    application.show();
    isActive = showActive();
  }
  HWND entry() const { return application.handle(); }
  HWND window() const { return form->handle(); }

  bool isActive = false;
};

TEST(ApplicationWindow, isTheProgramsOneTaskBarEntryTitledKestrowWithTheIconAndOwnsTheWindow) {
  ShownProgram program;
  ASSERT_TRUE(program.isActive);

  EXPECT_EQ(taskBarEntries(), std::vector<HWND>{program.entry()});
  EXPECT_EQ(textOf(program.entry()), L"Kestrow");
  EXPECT_EQ(textOf(program.window()), L"Kestrow (ver. 1)");
  EXPECT_EQ(GetWindow(program.window(), GW_OWNER), program.entry());
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(program.entry(), GCLP_HICON)),
            LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(KESTROW_ICON)));
  RECT area;
  GetWindowRect(program.entry(), &area);
  EXPECT_TRUE(IsRectEmpty(&area)) << "the entry covers nothing on the screen";
  EXPECT_FALSE(hasStyle(program.entry(), WS_CAPTION));
  EXPECT_TRUE(hasStyle(program.entry(), WS_SYSMENU | WS_MINIMIZEBOX));
}

// The window's minimise box minimises the program into its entry; restoring the entry brings
// the window back, active, with the focus where the user left it.
TEST(ApplicationWindow, minimisingTheWindowLeavesTheEntryAndRestoringItBringsTheWindowBack) {
  ShownProgram program;
  ASSERT_TRUE(program.isActive);
  SetFocus(program.form->SectorsBox);

  SendMessageW(program.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  program.pump();
  EXPECT_TRUE(IsIconic(program.entry()));
  EXPECT_FALSE(IsWindowVisible(program.window()));
  EXPECT_FALSE(IsIconic(program.window()));
  EXPECT_EQ(taskBarEntries(), std::vector<HWND>{program.entry()});

  SendMessageW(program.entry(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(program.pumpUntil([&] { return GetActiveWindow() == program.window(); }));
  EXPECT_FALSE(IsIconic(program.entry()));
  EXPECT_TRUE(IsWindowVisible(program.window()));
  EXPECT_EQ(GetFocus(), program.form->SectorsBox);
}

TEST(ApplicationWindow, handsItsActivationToTheWindow) {
  ShownProgram program;
  ASSERT_TRUE(program.isActive);

  SetActiveWindow(program.entry());
  EXPECT_TRUE(program.pumpUntil([&] { return GetActiveWindow() == program.window(); }));
}

// Closing the entry is closing the window: the behaviour's closing runs and the loop ends.
TEST(ApplicationWindow, passesACloseOnToTheWindow) {
  ShownProgram program;
  ASSERT_TRUE(program.isActive);

  SendMessageW(program.entry(), WM_SYSCOMMAND, SC_CLOSE, 0);
  program.pump();
  EXPECT_EQ(program.form->handle(), nullptr);
  EXPECT_TRUE(program.hasQuit);
}

// The windows activated on the thread, in order.
std::vector<HWND>* activations = nullptr;

LRESULT CALLBACK recordActivations(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_ACTIVATE && LOWORD(call->wParam) != WA_INACTIVE) {
    activations->push_back(call->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// While the program's own box is open, the entry brings the box forward, minimising it hides
// the box with the window and restoring shows both, and a close through it leaves the window
// open, as the window's own close box, disabled then, would.
TEST(ApplicationWindow, whileABoxIsOpenActivatesTheBoxAndKeepsTheWindowOpen) {
  WindowSession session;
  app::MessageBoxSink sink;
  session.form = std::make_unique<app::MainWindow>(session.application, session.state,
                                                   session.recorder, sink, session.shell);
  session.application.show();
  ASSERT_TRUE(session.showActive());
  HWND entry = session.application.handle();
  HWND window = session.form->handle();
  std::vector<HWND> seen;
  activations = &seen;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, recordActivations, nullptr, GetCurrentThreadId());
  struct Visibility {
    bool box = false;
    bool window = false;
  };
  std::vector<std::pair<Visibility, Visibility>> minimisedThenRestored;
  std::future<HWND> shownBox = std::async(std::launch::async, [=, &minimisedThenRestored] {
    HWND box = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (box == nullptr && std::chrono::steady_clock::now() < deadline) {
      if (HWND popup = GetLastActivePopup(window); popup != window) box = popup;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (box == nullptr) return box;
    SetForegroundWindow(entry);
    const auto visibility = [&] {
      return Visibility{IsWindowVisible(box) != FALSE, IsWindowVisible(window) != FALSE};
    };
    SendMessageW(entry, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    const Visibility minimised = visibility();
    SendMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    minimisedThenRestored.emplace_back(minimised, visibility());
    SendMessageW(entry, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return box;
  });

  session.form->showMessage("ZERO SECTORS");

  UnhookWindowsHookEx(hook);
  activations = nullptr;
  HWND box = shownBox.get();
  ASSERT_NE(box, nullptr);
  const auto entryActivated = std::find(seen.begin(), seen.end(), entry);
  ASSERT_NE(entryActivated, seen.end());
  EXPECT_EQ(std::find(entryActivated, seen.end(), box) - entryActivated, 1)
      << "the box is activated next";
  ASSERT_EQ(minimisedThenRestored.size(), 1u);
  const auto& [minimised, restored] = minimisedThenRestored.front();
  EXPECT_FALSE(minimised.box);
  EXPECT_FALSE(minimised.window);
  EXPECT_TRUE(restored.box);
  EXPECT_TRUE(restored.window);
  EXPECT_EQ(session.form->handle(), window);
  EXPECT_TRUE(IsWindowVisible(window));
}

}  // namespace
}  // namespace win32test
