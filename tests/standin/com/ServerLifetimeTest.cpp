/*
 * Checks that a server whose last hold is gone still serves a call that arrives a moment later.
 * Each test takes and releases a hold, lets another thread post a message after a delay, and
 * serves on its own thread, where CallWindow counts what is dispatched. If the late call takes a
 * hold, serving must go on until a later message releases it.
 */
#include "standin/com/ServerLifetime.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr UINT LateCall = WM_APP + 1;
constexpr auto LateCallDelay = std::chrono::milliseconds(100);

// A window of the serving thread, as COM's apartment window is, whose calls count the calls it
// was given; a call may take a hold on the lifetime or release it.
struct CallWindow {
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent while the window is being created also end here, before its user data points
    // to the CallWindow.
    if (message != LateCall) return ::DefWindowProcW(window, message, wParam, lParam);
    auto* self = reinterpret_cast<CallWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    ++self->calls;
    if (wParam != 0) self->lifetime.hold();
    if (lParam != 0) self->lifetime.release();
    return 0;
  }

  explicit CallWindow(standin::ServerLifetime& served) : lifetime(served) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ServerLifetimeTestCalls";
    ::RegisterClassW(&windowClass);
    // A message-only window: it is never shown and is not reached by broadcasts.
    window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~CallWindow() { ::DestroyWindow(window); }

  // Posts a call from another thread once the serving thread has seen the last release.
  std::thread callLate(bool takesHold, bool releasesHold) const {
    // Posting only queues the message; the procedure runs on the thread that made the window, so
    // `calls` needs no lock. The thread uses `this`, so it must be joined before the CallWindow
    // goes.
    return std::thread([this, takesHold, releasesHold] {
      std::this_thread::sleep_for(LateCallDelay);
      ::PostMessageW(window, LateCall, takesHold, releasesHold);
    });
  }

  standin::ServerLifetime& lifetime;
  HWND window = nullptr;
  int calls = 0;
};

TEST(ServerLifetime, servesACallThatComesJustAfterTheLastRelease) {
  standin::ServerLifetime lifetime;
  CallWindow calls(lifetime);
  lifetime.hold();
  lifetime.release();
  std::thread late = calls.callLate(false, false);
  lifetime.serveUntilLastRelease();
  late.join();
  EXPECT_EQ(calls.calls, 1);
}

TEST(ServerLifetime, servesOnWhenACallJustAfterTheLastReleaseTakesAHold) {
  standin::ServerLifetime lifetime;
  CallWindow calls(lifetime);
  lifetime.hold();
  lifetime.release();
  std::thread takes = calls.callLate(true, false);
  std::thread releases = std::thread([&] {
    // The join puts the hold in the queue before the release: the hold is posted after about 100
    // ms, the release about a second later.
    takes.join();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::PostMessageW(calls.window, LateCall, false, true);
  });
  lifetime.serveUntilLastRelease();
  // This thread has joined `takes` already, so joining it alone ends both.
  releases.join();
  // Had serving ended at the first release or after the late call, the count would be 0 or 1.
  EXPECT_EQ(calls.calls, 2) << "it ended only after the new hold was released";
}

}  // namespace
