#pragma once

#include "platform/AutomationError.h"

#include <oaidl.h>

namespace platform {

// What a server may report a failed Invoke with; freed with this, whatever the call's outcome.
class ExceptionInfo {
 public:
  ExceptionInfo() = default;
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;
  ~ExceptionInfo();

  EXCEPINFO* get() { return &info_; }

  // The fault of an Invoke that returned `result`. For DISP_E_EXCEPTION it is the server's: its
  // scode, or its wCode as a status code, with its description, filled in first where the
  // server deferred that.
  AutomationError failure(HRESULT result);

 private:
  EXCEPINFO info_{};
};

}  // namespace platform
