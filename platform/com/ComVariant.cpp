#include "platform/com/ComVariant.h"

#include "platform/AutomationError.h"
#include "platform/com/ComObject.h"
#include "platform/windows/WideText.h"

#include <oleauto.h>

#include <new>

namespace platform {
namespace {

constexpr char ForeignObjectText[] = "Only objects of a COM server can be passed to one";

BSTR newText(const std::string& text) {
  const std::wstring wide = toWide(text);
  const BSTR copy = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

IDispatch* newReference(const ObjectRef& object) {
  if (object == nullptr) return nullptr;
  const auto* com = dynamic_cast<const ComObject*>(object.get());
  if (com == nullptr) throw AutomationError(status::TypeMismatch, ForeignObjectText);
  com->dispatch()->AddRef();
  return com->dispatch();
}

Variant takeObject(VARIANT& source, const std::shared_ptr<ComApartment>& apartment) {
  IDispatch* const object = V_DISPATCH(&source);
  V_VT(&source) = VT_EMPTY;
  if (object == nullptr) return ObjectRef();
  return ObjectRef(std::make_shared<ComObject>(apartment, object));
}

}  // namespace

void storeComValue(const Variant& value, VARIANT& target) {
  switch (value.type()) {
    case VariantType::Empty: V_VT(&target) = VT_EMPTY; return;
    case VariantType::Null: V_VT(&target) = VT_NULL; return;
    case VariantType::Integer:
      V_I4(&target) = value.as<std::int32_t>();
      V_VT(&target) = VT_I4;
      return;
    case VariantType::Double:
      V_R8(&target) = value.as<double>();
      V_VT(&target) = VT_R8;
      return;
    case VariantType::Currency:
      V_CY(&target).int64 = value.as<Currency>().tenThousandths;
      V_VT(&target) = VT_CY;
      return;
    case VariantType::String:
      V_BSTR(&target) = newText(value.as<std::string>());
      V_VT(&target) = VT_BSTR;
      return;
    case VariantType::Boolean:
      V_BOOL(&target) = value.as<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
      V_VT(&target) = VT_BOOL;
      return;
    case VariantType::Object:
      V_DISPATCH(&target) = newReference(value.as<ObjectRef>());
      V_VT(&target) = VT_DISPATCH;
      return;
  }
}

Variant takeComValue(VARIANT& source, const std::shared_ptr<ComApartment>& apartment) {
  switch (V_VT(&source)) {
    case VT_EMPTY: return {};
    case VT_NULL: return NullValue{};
    case VT_I4: return std::int32_t{V_I4(&source)};
    case VT_R8: return V_R8(&source);
    case VT_CY: return Currency{V_CY(&source).int64};
    case VT_BSTR: return toUtf8({V_BSTR(&source), ::SysStringLen(V_BSTR(&source))});
    case VT_BOOL: return V_BOOL(&source) != VARIANT_FALSE;
    case VT_DISPATCH: return takeObject(source, apartment);
    default: throw AutomationError(status::TypeMismatch, {});
  }
}

}  // namespace platform
