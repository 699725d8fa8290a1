/*
 * Puts an IDispatch face over one object of the level model. A caller first turns a name into an
 * id through GetIDsOfNames, and Invoke turns that id back into the name, converts the arguments,
 * runs the operation, stores by-reference arguments back and then gives the result in the host's
 * answer type. Objects in a result get a face of their own. Each face holds the host for as long
 * as it lives, so the host's message loop outlasts the faces handed out.
 */
#include "tests/pipe/com/typedhost/TypedDispatch.h"

#include "platform/AutomationError.h"
#include "platform/Dispatch.h"
#include "platform/windows/WideText.h"
#include "tests/pipe/com/typedhost/TypedHost.h"

#include <oleauto.h>

#include <optional>
#include <string>
#include <vector>

namespace typedhost {
namespace {

// The flags are compared as a whole. Method and get together, which clients send when they can't
// tell a call from a property read, count as a get; a combination not listed gives no kind, and
// Invoke refuses it.
std::optional<platform::CallKind> callKindOf(WORD flags) {
  switch (flags) {
    case DISPATCH_METHOD: return platform::CallKind::Method;
    case DISPATCH_PROPERTYGET:
    case DISPATCH_METHOD | DISPATCH_PROPERTYGET: return platform::CallKind::Get;
    case DISPATCH_PROPERTYPUT: return platform::CallKind::Put;
    default: return std::nullopt;
  }
}

// One VARIANT that is cleared when it goes.
struct Held {
  Held() { ::VariantInit(&value); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { ::VariantClear(&value); }
  VARIANT value;
};

// An argument by value is an integer; one by reference is whatever integer or double it holds.
HRESULT argumentOf(VARIANT& given, platform::Argument& argument) {
  const bool isByRef = (V_VT(&given) & VT_BYREF) != 0;
  const VARTYPE referenced = V_VT(&given) & ~VT_BYREF;
  // Only a referenced double stays a double; everything else must convert to a 32-bit integer. A
  // by-value double 3.0 thus reaches the operation as the integer 3, and text that is no number
  // fails here.
  const VARTYPE wanted = isByRef && referenced == VT_R8 ? VT_R8 : VT_I4;
  Held taken;
  const HRESULT outcome = ::VariantChangeType(&taken.value, &given, 0, wanted);
  if (FAILED(outcome)) return outcome;
  argument.isByRef = isByRef;
  if (wanted == VT_R8) {
    argument.value = platform::Variant(V_R8(&taken.value));
  } else {
    argument.value = platform::Variant(std::int32_t{V_I4(&taken.value)});
  }
  return S_OK;
}

// What the operation stored goes back in the referenced variable's own type.
HRESULT storeBack(const platform::Argument& argument, VARIANT& given) {
  Held stored;
  if (argument.value.is<double>()) {
    V_VT(&stored.value) = VT_R8;
    V_R8(&stored.value) = argument.value.as<double>();
  } else {
    V_VT(&stored.value) = VT_I4;
    V_I4(&stored.value) = argument.value.as<std::int32_t>();
  }
  // VariantChangeType can't produce a by-reference type, so the value is converted to the bare
  // type first and then written through the caller's pointer.
  const VARTYPE referenced = V_VT(&given) & ~VT_BYREF;
  Held converted;
  const HRESULT outcome = ::VariantChangeType(&converted.value, &stored.value, 0, referenced);
  if (FAILED(outcome)) return outcome;
  if (referenced == VT_R8) {
    *V_R8REF(&given) = V_R8(&converted.value);
  } else {
    *V_I4REF(&given) = V_I4(&converted.value);
  }
  return S_OK;
}

HRESULT failureOf(const platform::AutomationError& error, EXCEPINFO* info) {
  // Any code other than the general exception is itself the HRESULT. Only the exception carries a
  // description, which travels in EXCEPINFO and is the caller's to free.
  if (error.code() != platform::status::Exception) return static_cast<HRESULT>(error.code());
  if (info != nullptr) {
    *info = EXCEPINFO{};
    info->bstrDescription = ::SysAllocString(platform::toWide(error.description()).c_str());
    info->scode = DISP_E_EXCEPTION;
  }
  return DISP_E_EXCEPTION;
}

// The operation's own value, as a VARIANT of the type it has.
void plainValue(const platform::Variant& value, VARIANT& plain) {
  using platform::VariantType;
  switch (value.type()) {
    // The caller has initialised `plain`, so returning without a write leaves it VT_EMPTY.
    case VariantType::Empty: return;
    case VariantType::Null: V_VT(&plain) = VT_NULL; return;
    case VariantType::Integer:
      V_VT(&plain) = VT_I4;
      V_I4(&plain) = value.as<std::int32_t>();
      return;
    case VariantType::Double:
      V_VT(&plain) = VT_R8;
      V_R8(&plain) = value.as<double>();
      return;
    case VariantType::Currency:
      V_VT(&plain) = VT_CY;
      V_CY(&plain).int64 = value.as<platform::Currency>().tenThousandths;
      return;
    case VariantType::String:
      V_VT(&plain) = VT_BSTR;
      V_BSTR(&plain) = ::SysAllocString(platform::toWide(value.as<std::string>()).c_str());
      return;
    case VariantType::Boolean:
      V_VT(&plain) = VT_BOOL;
      V_BOOL(&plain) = value.as<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case VariantType::Int64:
      V_VT(&plain) = VT_I8;
      V_I8(&plain) = value.as<std::int64_t>();
      return;
    case VariantType::UInt64:
      V_VT(&plain) = VT_UI8;
      V_UI8(&plain) = value.as<std::uint64_t>();
      return;
    case VariantType::Decimal: {
      const platform::Decimal& number = value.as<platform::Decimal>();
      // A DECIMAL lies over the whole VARIANT, its reserved first word on the type tag. The fields
      // are therefore set one by one, and the tag after them, rather than assigning a whole
      // DECIMAL over it.
      DECIMAL& decimal = V_DECIMAL(&plain);
      decimal.Hi32 = number.high;
      decimal.Lo64 = number.low;
      decimal.scale = number.scale;
      decimal.sign = number.isNegative ? DECIMAL_NEG : 0;
      V_VT(&plain) = VT_DECIMAL;
      return;
    }
    // Not reached from answer, which passes objects to answerObject before it calls this.
    case VariantType::Object: return;
  }
}

}  // namespace

TypedDispatch::TypedDispatch(platform::ObjectRef object, TypedHost& host)
    : object_(std::move(object)), host_(host) {
  // Paired with the release in the destructor; the last release ends the host's message loop.
  host_.hold();
}

TypedDispatch::~TypedDispatch() { host_.release(); }

HRESULT TypedDispatch::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_IDispatch) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

// A plain counter is enough because the program serves from a single-threaded apartment, where
// calls arrive on one thread.
ULONG TypedDispatch::AddRef() { return ++references_; }

ULONG TypedDispatch::Release() {
  // The count is kept in a local because the member is gone once the object deletes itself.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT TypedDispatch::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT TypedDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT TypedDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  // Only a member name alone is resolved; a request that also names arguments is refused.
  if (count != 1) return DISP_E_UNKNOWNNAME;
  const std::string name = platform::toUtf8(names[0]);
  if (!object_->hasName(name)) {
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  // The object is asked first, so the host gives ids only to names that some object has.
  ids[0] = host_.memberIdOf(name);
  return S_OK;
}

HRESULT TypedDispatch::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* info, UINT* badArgument) {
  const std::string name = host_.nameOf(member);
  const std::optional<platform::CallKind> kind = callKindOf(flags);
  if (name.empty() || !kind) return DISP_E_MEMBERNOTFOUND;
  std::vector<platform::Argument> arguments(params->cArgs);
  for (UINT index = 0; index < params->cArgs; ++index) {
    // DISPPARAMS lists arguments last to first: of three, the operation's argument 0 is rgvarg[2].
    // `badArgument` below is reported in that reversed numbering.
    const HRESULT outcome =
        argumentOf(params->rgvarg[params->cArgs - 1 - index], arguments[index]);
    if (FAILED(outcome)) {
      if (badArgument != nullptr) *badArgument = params->cArgs - 1 - index;
      return outcome;
    }
  }
  platform::Variant value;
  try {
    value = object_->invoke(name, *kind, arguments);
  } catch (const platform::AutomationError& error) {
    return failureOf(error, info);
  }
  // Reached only when the operation succeeded, so a failed call leaves the caller's variables as
  // they were. It also comes before the check for a null `result`, since a caller that wants no
  // result still gets its variables updated.
  for (UINT index = 0; index < params->cArgs; ++index) {
    if (!arguments[index].isByRef) continue;
    const HRESULT outcome = storeBack(arguments[index], params->rgvarg[params->cArgs - 1 - index]);
    if (FAILED(outcome)) return outcome;
  }
  if (result == nullptr) return S_OK;
  return answer(value, *result);
}

HRESULT TypedDispatch::answer(const platform::Variant& value, VARIANT& result) {
  if (value.is<platform::ObjectRef>()) return answerObject(value.as<platform::ObjectRef>(), result);
  // An operation without a value leaves `result` untouched, whatever the answer type.
  if (value.isEmpty()) return S_OK;
  Held plain;
  plainValue(value, plain.value);
  const AnswerType& type = host_.answer();
  // A by-reference result is only a pointer, so what it points at must outlive this call; the host
  // keeps it until it ends.
  VARIANT& converted = type.isByReference ? host_.keptValue() : result;
  // Text is converted like any number: with I2, the Version text 0.85 is answered as 1. A value
  // the type can't take fails the call.
  const HRESULT outcome = ::VariantChangeType(&converted, &plain.value, 0, type.type);
  if (FAILED(outcome) || !type.isByReference) return outcome;
  // Every scalar's payload, a DECIMAL's too, starts where the VARIANT's union does.
  V_BYREF(&result) = type.type == VT_DECIMAL ? static_cast<void*>(&V_DECIMAL(&converted))
                                             : static_cast<void*>(&V_UI1(&converted));
  V_VT(&result) = VT_BYREF | type.type;
  return S_OK;
}

HRESULT TypedDispatch::answerObject(const platform::ObjectRef& object, VARIANT& result) {
  if (object == nullptr) {
    V_VT(&result) = VT_DISPATCH;
    V_DISPATCH(&result) = nullptr;
    return S_OK;
  }
  // The new face's single reference passes to the caller with the result, so there is no AddRef or
  // Release here.
  IDispatch* const face = host_.newFace(object);
  if (host_.answer().isObjectUnknown) {
    V_VT(&result) = VT_UNKNOWN;
    V_UNKNOWN(&result) = face;
    return S_OK;
  }
  V_VT(&result) = VT_DISPATCH;
  V_DISPATCH(&result) = face;
  return S_OK;
}

}  // namespace typedhost
