#include "standin/com/ServerLifetime.h"

#include <cassert>

namespace standin {

void ServerLifetime::hold() {
  ++holds_;
  wasHeld_ = true;
}

void ServerLifetime::release() {
  assert(holds_ > 0 && "a release without a hold");
  if (--holds_ == 0) ::PostQuitMessage(0);
}

void ServerLifetime::endUnlessHeldAfter(std::chrono::milliseconds grace) {
  graceTimer_ = ::SetTimer(nullptr, 0, static_cast<UINT>(grace.count()), nullptr);
}

bool ServerLifetime::isGraceOver(const MSG& message) {
  if (graceTimer_ == 0 || message.message != WM_TIMER || message.hwnd != nullptr || message.wParam != graceTimer_) {
    return false;
  }
  ::KillTimer(nullptr, graceTimer_);
  graceTimer_ = 0;
  return holds_ == 0;
}

bool ServerLifetime::serveUntilLastRelease() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (isGraceOver(message)) break;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return wasHeld_;
}

}  // namespace standin
