/*
 * Calls COM objects through IDispatch alone, as a late-bound client does, and builds the VARIANT
 * arguments for such calls. A test makes arguments with the value and reference builders, hands
 * them in call order to invokeByName or invokeMember, and reads the InvokeOutcome; objectOf then
 * moves a returned object into a ComRef. Arguments change hands at the call: both invoke functions
 * clear them whether or not it succeeds, so the caller must not clear or pass them again.
 */
#include "tests/standin/com/RawCom.h"

#include <oleauto.h>

#include <memory>

namespace standintest {

ComRef& ComRef::operator=(ComRef&& other) noexcept {
  if (this != &other) {
    // Without the check above, a move onto itself would release the object here and leave the
    // holder empty.
    reset();
    object_ = std::exchange(other.object_, nullptr);
  }
  return *this;
}

void ComRef::reset() {
  // The member is null before Release runs, so a second reset, or the destructor after one,
  // releases nothing.
  if (object_ != nullptr) std::exchange(object_, nullptr)->Release();
}

namespace {

template <class Store>
VARIANT variantOf(VARTYPE type, Store store) {
  VARIANT variant;
  V_VT(&variant) = type;
  store(variant);
  return variant;
}

}  // namespace

VARIANT integerValue(LONG value) {
  return variantOf(VT_I4, [&](VARIANT& v) { V_I4(&v) = value; });
}

VARIANT realValue(double value) {
  return variantOf(VT_R8, [&](VARIANT& v) { V_R8(&v) = value; });
}

VARIANT textValue(const wchar_t* text) {
  return variantOf(VT_BSTR, [&](VARIANT& v) { V_BSTR(&v) = ::SysAllocString(text); });
}

VARIANT shortValue(SHORT value) {
  return variantOf(VT_I2, [&](VARIANT& v) { V_I2(&v) = value; });
}

VARIANT objectValue(IDispatch* object) {
  // This reference is given back by the VariantClear after the call, so the caller's own stays as
  // it was.
  object->AddRef();
  return variantOf(VT_DISPATCH, [&](VARIANT& v) { V_DISPATCH(&v) = object; });
}

VARIANT integerRef(LONG& target) {
  // Holds only the address, so `target` must outlive the call. VariantClear leaves what a VT_BYREF
  // points to alone, so the test can still read what was written there.
  return variantOf(VT_I4 | VT_BYREF, [&](VARIANT& v) { V_I4REF(&v) = &target; });
}

VARIANT realRef(double& target) {
  return variantOf(VT_R8 | VT_BYREF, [&](VARIANT& v) { V_R8REF(&v) = &target; });
}

VARIANT variantRef(VARIANT& target) {
  return variantOf(VT_VARIANT | VT_BYREF, [&](VARIANT& v) { V_VARIANTREF(&v) = &target; });
}

VARIANT textRef(BSTR& target) {
  return variantOf(VT_BSTR | VT_BYREF, [&](VARIANT& v) { V_BSTRREF(&v) = &target; });
}

VARIANT copyOf(const VARIANT& value) {
  VARIANT copy;
  ::VariantInit(&copy);
  ::VariantCopy(&copy, const_cast<VARIANT*>(&value));
  return copy;
}

std::pair<HRESULT, DISPID> memberIdOf(IDispatch* object, const wchar_t* name) {
  DISPID member = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  const HRESULT result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  return {result, member};
}

InvokeOutcome invokeMember(IDispatch* object, DISPID member, WORD flags,
                           std::vector<VARIANT> arguments, std::vector<DISPID> namedArguments) {
  // Only a plain put gets the name; a caller that passes names of its own keeps them.
  if (flags == DISPATCH_PROPERTYPUT && namedArguments.empty()) {
    namedArguments.push_back(DISPID_PROPERTYPUT);
  }
  // Arguments 1, 2, 3 become 3, 2, 1. The value of a put, last in call order, so lands at index 0,
  // where DISPPARAMS expects the named arguments.
  std::vector<VARIANT> lastFirst(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{lastFirst.data(), namedArguments.data(), static_cast<UINT>(lastFirst.size()),
                    static_cast<UINT>(namedArguments.size())};
  InvokeOutcome outcome;
  EXCEPINFO exception{};
  outcome.result = object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                  outcome.value->get(), &exception, &outcome.argumentError);
  // Copied before the strings are freed below; they stay null when the call raised no exception.
  if (exception.bstrDescription != nullptr) outcome.description = exception.bstrDescription;
  if (exception.bstrSource != nullptr) outcome.source = exception.bstrSource;
  outcome.exceptionCode = exception.scode;
  ::SysFreeString(exception.bstrSource);
  ::SysFreeString(exception.bstrDescription);
  ::SysFreeString(exception.bstrHelpFile);
  // `lastFirst` and `arguments` hold the same strings and objects bit for bit, so only one of the
  // two may be cleared.
  for (VARIANT& argument : lastFirst) ::VariantClear(&argument);
  return outcome;
}

InvokeOutcome invokeByName(IDispatch* object, const wchar_t* name, WORD flags,
                           std::vector<VARIANT> arguments) {
  const auto [result, member] = memberIdOf(object, name);
  if (FAILED(result)) {
    // invokeMember is not reached on this path, so the arguments handed over are cleared here.
    for (VARIANT& argument : arguments) ::VariantClear(&argument);
    InvokeOutcome outcome;
    outcome.result = result;
    return outcome;
  }
  return invokeMember(object, member, flags, std::move(arguments));
}

ComRef objectOf(const InvokeOutcome& outcome) {
  VARIANT& value = *outcome.value->get();
  if (V_VT(&value) != VT_DISPATCH) return ComRef();
  IDispatch* object = V_DISPATCH(&value);
  // Emptied by its tag, without VariantClear, so that the reference passes to the ComRef instead
  // of being released. A second call on the same outcome gives an empty ComRef.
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
