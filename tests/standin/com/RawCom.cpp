#include "tests/standin/com/RawCom.h"

#include <oleauto.h>

#include <memory>

namespace standintest {

ComRef& ComRef::operator=(ComRef&& other) noexcept {
  if (this != &other) {
    reset();
    object_ = std::exchange(other.object_, nullptr);
  }
  return *this;
}

void ComRef::reset() {
  if (object_ != nullptr) std::exchange(object_, nullptr)->Release();
}

VARIANT integerValue(LONG value) {
  VARIANT variant;
  V_VT(&variant) = VT_I4;
  V_I4(&variant) = value;
  return variant;
}

VARIANT realValue(double value) {
  VARIANT variant;
  V_VT(&variant) = VT_R8;
  V_R8(&variant) = value;
  return variant;
}

VARIANT textValue(const wchar_t* text) {
  VARIANT variant;
  V_VT(&variant) = VT_BSTR;
  V_BSTR(&variant) = ::SysAllocString(text);
  return variant;
}

VARIANT shortValue(SHORT value) {
  VARIANT variant;
  V_VT(&variant) = VT_I2;
  V_I2(&variant) = value;
  return variant;
}

VARIANT integerRef(LONG& target) {
  VARIANT variant;
  V_VT(&variant) = VT_I4 | VT_BYREF;
  V_I4REF(&variant) = &target;
  return variant;
}

VARIANT realRef(double& target) {
  VARIANT variant;
  V_VT(&variant) = VT_R8 | VT_BYREF;
  V_R8REF(&variant) = &target;
  return variant;
}

VARIANT variantRef(VARIANT& target) {
  VARIANT variant;
  V_VT(&variant) = VT_VARIANT | VT_BYREF;
  V_VARIANTREF(&variant) = &target;
  return variant;
}

std::pair<HRESULT, DISPID> memberIdOf(IDispatch* object, const wchar_t* name) {
  DISPID member = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  const HRESULT result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  return {result, member};
}

InvokeOutcome invokeMember(IDispatch* object, DISPID member, WORD flags,
                           std::vector<VARIANT> arguments, std::vector<DISPID> namedArguments) {
  if (flags == DISPATCH_PROPERTYPUT && namedArguments.empty()) {
    namedArguments.push_back(DISPID_PROPERTYPUT);
  }
  std::vector<VARIANT> lastFirst(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{lastFirst.data(), namedArguments.data(), static_cast<UINT>(lastFirst.size()),
                    static_cast<UINT>(namedArguments.size())};
  InvokeOutcome outcome;
  EXCEPINFO exception{};
  outcome.result = object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                  &outcome.value->get(), &exception, &outcome.argumentError);
  if (exception.bstrDescription != nullptr) outcome.description = exception.bstrDescription;
  outcome.exceptionCode = exception.scode;
  ::SysFreeString(exception.bstrSource);
  ::SysFreeString(exception.bstrDescription);
  ::SysFreeString(exception.bstrHelpFile);
  for (VARIANT& argument : lastFirst) ::VariantClear(&argument);
  return outcome;
}

InvokeOutcome invokeByName(IDispatch* object, const wchar_t* name, WORD flags,
                           std::vector<VARIANT> arguments) {
  const auto [result, member] = memberIdOf(object, name);
  if (FAILED(result)) {
    for (VARIANT& argument : arguments) ::VariantClear(&argument);
    InvokeOutcome outcome;
    outcome.result = result;
    return outcome;
  }
  return invokeMember(object, member, flags, std::move(arguments));
}

ComRef objectOf(const InvokeOutcome& outcome) {
  VARIANT& value = outcome.value->get();
  if (V_VT(&value) != VT_DISPATCH) return ComRef();
  IDispatch* object = V_DISPATCH(&value);
  V_VT(&value) = VT_EMPTY;
  return ComRef(object);
}

std::wstring systemTextOf(HRESULT code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result(text, length);
  ::LocalFree(text);
  return result;
}

}  // namespace standintest
