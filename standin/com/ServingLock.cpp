#include "standin/com/ServingLock.h"

#include <system_error>

namespace standin {
namespace {

// One per session, as COM starts a local server in the session of the client that asks.
constexpr wchar_t MutexName[] = L"Local\\jed-standin serving JED.App";

}  // namespace

ServingLock::ServingLock(std::chrono::milliseconds patience) {
  mutex_ = ::CreateMutexW(nullptr, FALSE, MutexName);
  if (mutex_ == nullptr) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "CreateMutexW");
  }
  // An abandoned claim is one whose server was killed: it is ours now.
  const DWORD waited = ::WaitForSingleObject(mutex_, static_cast<DWORD>(patience.count()));
  isHeld_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

ServingLock::~ServingLock() {
  if (isHeld_) ::ReleaseMutex(mutex_);
  ::CloseHandle(mutex_);
}

}  // namespace standin
