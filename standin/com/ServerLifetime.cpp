#include "standin/com/ServerLifetime.h"

#include <windows.h>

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

void ServerLifetime::hold() { ++holds_; }

void ServerLifetime::release() {
  assert(holds_ > 0 && "a release without a hold");
  if (--holds_ == 0) ::PostQuitMessage(0);
}

void ServerLifetime::serveUntilLastRelease() {
  do {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  } while (!hasQuietened());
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

}  // namespace standin
