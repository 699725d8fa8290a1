#include "platform/com/ComFailure.h"

#include "platform/windows/WideText.h"

#include <oleauto.h>

namespace platform {
namespace {

// wCode is an application's own number: the status codes of FACILITY_ITF from 0x200 up hold
// them, the last one standing for every wCode beyond.
constexpr std::uint32_t FirstWCodeStatus = 0x80040200;
constexpr std::uint32_t LastWCodeStatus = 0x8004FFFF;
constexpr WORD LastMappedWCode = LastWCodeStatus - FirstWCodeStatus;

std::uint32_t statusOfWCode(WORD wCode) {
  return wCode > LastMappedWCode ? LastWCodeStatus : FirstWCodeStatus + wCode;
}

std::uint32_t exceptionStatus(const EXCEPINFO& info) {
  if (info.scode != 0) return static_cast<std::uint32_t>(info.scode);
  if (info.wCode != 0) return statusOfWCode(info.wCode);
  return status::Exception;
}

}  // namespace

ExceptionInfo::~ExceptionInfo() {
  ::SysFreeString(info_.bstrSource);
  ::SysFreeString(info_.bstrDescription);
  ::SysFreeString(info_.bstrHelpFile);
}

AutomationError ExceptionInfo::failure(HRESULT result) {
  if (result != DISP_E_EXCEPTION) return AutomationError(static_cast<std::uint32_t>(result), {});
  if (info_.pfnDeferredFillIn != nullptr) {
    info_.pfnDeferredFillIn(&info_);
    info_.pfnDeferredFillIn = nullptr;
  }
  const BSTR description = info_.bstrDescription;
  return AutomationError(exceptionStatus(info_), toUtf8({description, ::SysStringLen(description)}));
}

}  // namespace platform
