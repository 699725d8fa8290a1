#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>
#include <string_view>

namespace benchsupport {

// The bare round trip of COM: one Invoke, by a DISPID asked for once, of a minimal local server
// in another process that answers it with one integer. The server is `program` started by COM
// with `BareServerSwitch` (it runs serveBareInvokes); its class is registered under HKLM, where
// wine's COM looks, while this lives. Needs COM initialised on the thread.
class BareInvoke {
 public:
  explicit BareInvoke(const std::wstring& program);
  BareInvoke(const BareInvoke&) = delete;
  BareInvoke& operator=(const BareInvoke&) = delete;
  // Releases the object, which ends the server, and removes the registration.
  ~BareInvoke();

  // Throws std::system_error.
  void invoke();

 private:
  IDispatch* object_ = nullptr;
  DISPID member_ = DISPID_UNKNOWN;
};

constexpr std::string_view BareServerSwitch = "--bare-invoke-server";

// The server's end: serves one object until its client lets it go. Returns the exit code.
int serveBareInvokes();

}  // namespace benchsupport
