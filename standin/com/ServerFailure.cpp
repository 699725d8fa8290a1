#include "standin/com/ServerFailure.h"

#include "platform/windows/WideText.h"

#include <oaidl.h>
#include <oleauto.h>

namespace standin {
namespace {

constexpr wchar_t FailureSource[] = L"JED.App";

}  // namespace

// The code is the one the system gives a failure that an error object describes, so that a
// client which reads only the code still knows to look for the description.
HRESULT raiseFailure(const std::string& description, REFIID iid) {
  ICreateErrorInfo* creator = nullptr;
  if (FAILED(::CreateErrorInfo(&creator))) return E_OUTOFMEMORY;
  std::wstring text = platform::toWide(description);
  creator->SetGUID(iid);
  creator->SetSource(const_cast<wchar_t*>(FailureSource));
  creator->SetDescription(text.data());
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    ::SetErrorInfo(0, info);
    info->Release();
  }
  creator->Release();
  return DISP_E_EXCEPTION;
}

}  // namespace standin
