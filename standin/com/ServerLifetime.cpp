#include "standin/com/ServerLifetime.h"

#include <cassert>

namespace standin {
namespace {

// How long the apartment must stay idle after the last release before the server ends.
constexpr DWORD QuietPeriodMs = 500;

void dispatch(const MSG& message) {
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

}  // namespace

void ServerLifetime::hold() {
  ++holds_;
  wasHeld_ = true;
}

void ServerLifetime::release() {
  assert(holds_ > 0 && "a release without a hold");
  if (--holds_ == 0) ::PostQuitMessage(0);
}

bool ServerLifetime::serveUntilLastRelease() {
  do {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (isGraceOver(message)) return wasHeld_;
      dispatch(message);
    }
  } while (!hasQuietened());
  return wasHeld_;
}

// A client that ends releases what it holds in a burst of calls, and COM, shutting the server
// down, waits for every call that has reached it: one left in the queue would never end. So what
// comes after the last release is served until the apartment has been idle for a while.
bool ServerLifetime::hasQuietened() {
  while (::MsgWaitForMultipleObjects(0, nullptr, FALSE, QuietPeriodMs, QS_ALLINPUT) ==
         WAIT_OBJECT_0) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != WM_QUIT) dispatch(message);
    }
  }
  return holds_ == 0;
}

void ServerLifetime::endUnlessHeldAfter(std::chrono::milliseconds grace) {
  graceTimer_ = ::SetTimer(nullptr, 0, static_cast<UINT>(grace.count()), nullptr);
}

bool ServerLifetime::isGraceOver(const MSG& message) {
  if (graceTimer_ == 0 || message.message != WM_TIMER || message.hwnd != nullptr ||
      message.wParam != graceTimer_) {
    return false;
  }
  ::KillTimer(nullptr, graceTimer_);
  graceTimer_ = 0;
  return holds_ == 0;
}

}  // namespace standin
