#pragma once

#include "platform/com/ComVariant.h"

#include <oaidl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace standintest {

// One reference to a COM object, released with the holder.
class ComRef {
 public:
  ComRef() = default;
  explicit ComRef(IDispatch* object) : object_(object) {}
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept;
  ~ComRef() { reset(); }

  IDispatch* get() const { return object_; }
  void reset();

 private:
  IDispatch* object_ = nullptr;
};

VARIANT integerValue(LONG value);
VARIANT realValue(double value);
VARIANT textValue(const wchar_t* text);
VARIANT shortValue(SHORT value);
// Holds a reference of its own to `object`.
VARIANT objectValue(IDispatch* object);
VARIANT integerRef(LONG& target);
VARIANT realRef(double& target);
VARIANT variantRef(VARIANT& target);
VARIANT textRef(BSTR& target);
// A copy of `value` of its own (text and objects copied), as a script's variable holds one.
VARIANT copyOf(const VARIANT& value);

// What one Invoke answered.
struct InvokeOutcome {
  HRESULT result = E_FAIL;
  std::shared_ptr<platform::ComVariant> value = std::make_shared<platform::ComVariant>();
  std::wstring description;
  std::wstring source;
  SCODE exceptionCode = 0;
  UINT argumentError = ~0u;
};

// GetIDsOfNames for one name: its result and the member id.
std::pair<HRESULT, DISPID> memberIdOf(IDispatch* object, const wchar_t* name);

// Invoke of `member` with `arguments` in call order (handed over: they are cleared after the
// call), as DISPPARAMS holds them: last first; a put names its value DISPID_PROPERTYPUT.
InvokeOutcome invokeMember(IDispatch* object, DISPID member, WORD flags,
                           std::vector<VARIANT> arguments = {},
                           std::vector<DISPID> namedArguments = {});

// Resolves `name` and invokes it, as a late-bound client does at every call.
InvokeOutcome invokeByName(IDispatch* object, const wchar_t* name, WORD flags,
                           std::vector<VARIANT> arguments = {});

// The object an outcome holds, with its reference taken over.
ComRef objectOf(const InvokeOutcome& outcome);

// The system's own text for a status code, empty when it has none.
std::wstring systemTextOf(HRESULT code);

}  // namespace standintest
