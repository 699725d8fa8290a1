/*
 * Shows real message boxes and inspects them from a second thread. A box holds up the thread that
 * opens it until it is closed, so a test calls closeNextBox first, then shows the box, and last
 * takes the SeenBox from the future. The first test compares the box's contents for a message and
 * an error. The second looks at the box's owner and at what the host is asked to do after the box
 * has gone.
 */
#include "app/win32/MessageBoxSink.h"

#include "app/win32/MainWindow.h"
#include "platform/windows/WideText.h"
#include "tests/app/win32/ThreadWindows.h"
#include "tests/app/win32/WindowSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace win32test {
namespace {

struct SeenBox {
  std::wstring title;
  std::vector<std::wstring> texts;
  std::vector<std::wstring> buttons;
  std::vector<HICON> icons;
  HWND owner = nullptr;
};

// Waits, on a thread of its own, for the next message box of the user-interface thread, reads
// it and presses its OK button.
std::future<SeenBox> closeNextBox(DWORD uiThread) {
  return std::async(std::launch::async, [uiThread] {
    SeenBox seen;
    // If no box turns up within ten seconds, an empty SeenBox is returned, and the caller's
    // expectations fail on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    HWND box = nullptr;
    while (box == nullptr && std::chrono::steady_clock::now() < deadline) {
      // #32770 is the window class Windows gives to dialogs, message boxes included. A box still
      // hidden may not be filled in yet, so only a visible one counts.
      for (HWND candidate : threadWindowsOfClass(uiThread, L"#32770")) {
        if (IsWindowVisible(candidate)) box = candidate;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (box == nullptr) return seen;
    seen.title = textOf(box);
    seen.owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child)) continue;
      // These low style bits tell an icon from a text only on a Static control; on a button they
      // mean something else, hence the class test beside each use of type.
      const LONG type = GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK;
      if (classOf(child) == L"Button") seen.buttons.push_back(textOf(child));
      auto* icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
      if (classOf(child) == L"Static" && type == SS_ICON && icon != nullptr) {
        seen.icons.push_back(icon);
      }
      if (classOf(child) == L"Static" && type != SS_ICON && !textOf(child).empty()) {
        seen.texts.push_back(textOf(child));
      }
    }
    // Everything is read before this, because closing the box destroys its children. The message
    // is posted, not sent, so this thread need not wait while the box closes.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return seen;
  });
}

TEST(MessageBoxSink, showsTheTextWithOkAloneAndAStopIconOnlyForErrors) {
  const struct {
    const char* name;
    void (app::MessageBoxSink::*show)(const std::string&);
    const char* text;
    std::vector<HICON> icons;
  } rows[] = {
      {"message", &app::MessageBoxSink::showMessage, "ZERO SECTORS", {}},
      {"error", &app::MessageBoxSink::showError, "Invalid variant operation.",
       {LoadIconW(nullptr, IDI_HAND)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    app::MessageBoxSink sink;
    // The helper must be running before the box opens, since the next statement returns only once
    // the box is closed. The thread id is taken here because inside the helper it would be the
    // helper's own.
    std::future<SeenBox> seen = closeNextBox(GetCurrentThreadId());
    (sink.*row.show)(row.text);
    const SeenBox box = seen.get();
    EXPECT_EQ(box.title, L"Kestrow");
    EXPECT_EQ(box.texts, std::vector<std::wstring>{platform::toWide(row.text)});
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(box.icons, row.icons);
  }
}

// The box is modal to the window the user works in, and its coming and going is no switch
// from another application: no refresh follows it.
TEST(MessageBoxSink, boxOverTheActiveWindowIsModalToItAndBringsNoRefresh) {
  WindowSession session;
  app::MessageBoxSink sink;
  session.form = std::make_unique<app::MainWindow>(session.application, session.state,
                                                   session.recorder, sink, session.shell);
  ASSERT_TRUE(session.showActive());
  ASSERT_EQ(session.callsNamed("MapMode"), 2u);
  std::future<SeenBox> seen = closeNextBox(GetCurrentThreadId());
  session.form->showMessage("VALUE CANNOT BE ZERO");
  EXPECT_EQ(seen.get().owner, session.form->handle());
  // A modal box disables its owner while it is open; the window must accept input again
  // afterwards.
  EXPECT_TRUE(IsWindowEnabled(session.form->handle()));
  session.pump();
  // The wait gives a delayed refresh time to fall due, and the second pump would then deliver it
  // and raise the count above two.
  Sleep(200);
  session.pump();
  EXPECT_EQ(session.callsNamed("MapMode"), 2u);
}

}  // namespace
}  // namespace win32test
