#include "standin/com/ServerLifetime.h"

#include <windows.h>

#include <cassert>

namespace standin {

void ServerLifetime::hold() { ++holds_; }

void ServerLifetime::release() {
  assert(holds_ > 0 && "a release without a hold");
  if (--holds_ == 0) ::PostQuitMessage(0);
}

void ServerLifetime::serveUntilLastRelease() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace standin
