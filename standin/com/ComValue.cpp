/*
 * Translates between VARIANTs and automation values in both directions. valueOf picks by the
 * VARIANT's type tag and copies the content out, and storeValue visits the value and sets the tag
 * and the matching field. Objects go outwards only, through the maker, as valueOf has no case for
 * VT_DISPATCH. Text is converted between the UTF-16 of a BSTR and UTF-8 on the way.
 */
#include "standin/com/ComValue.h"

#include "standin/com/WideText.h"

#include <oleauto.h>

#include <new>

namespace standin {
namespace {

// Joins one lambda per alternative into a single visitor, so std::visit picks the handler by type
// and an alternative without one does not compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

std::optional<platform::Variant> textOf(BSTR text) {
  // The length comes from the BSTR itself, so embedded NULs are kept and a null BSTR counts as
  // empty text.
  const std::optional<std::string> utf8 = utf8Of({text, ::SysStringLen(text)});
  if (!utf8) return std::nullopt;
  return platform::Variant(*utf8);
}

BSTR newText(const std::string& utf8) {
  const std::wstring wide = wideOfUtf8(utf8);
  const BSTR text = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (text == nullptr) throw std::bad_alloc();
  return text;
}

}  // namespace

std::optional<platform::Variant> valueOf(const VARIANT& variant) {
  switch (V_VT(&variant)) {
    case VT_EMPTY: return platform::Variant();
    case VT_NULL: return platform::Variant(platform::NullValue{});
    case VT_I4: return platform::Variant(static_cast<std::int32_t>(V_I4(&variant)));
    case VT_R8: return platform::Variant(V_R8(&variant));
    // Both sides count in ten-thousandths, so 1.5 travels as 15000 with no rounding.
    case VT_CY: return platform::Variant(platform::Currency{V_CY(&variant).int64});
    case VT_BSTR: return textOf(V_BSTR(&variant));
    case VT_BOOL: return platform::Variant(V_BOOL(&variant) != VARIANT_FALSE);
    default: return std::nullopt;
  }
}

void storeValue(const platform::Variant& value, VARIANT& variant, const ComObjectMaker& makeObject) {
  std::visit(Overloaded{
                 [&](platform::EmptyValue) { V_VT(&variant) = VT_EMPTY; },
                 [&](platform::NullValue) { V_VT(&variant) = VT_NULL; },
                 [&](std::int32_t number) {
                   V_VT(&variant) = VT_I4;
                   V_I4(&variant) = number;
                 },
                 [&](double number) {
                   V_VT(&variant) = VT_R8;
                   V_R8(&variant) = number;
                 },
                 [&](platform::Currency money) {
                   V_VT(&variant) = VT_CY;
                   V_CY(&variant).int64 = money.tenThousandths;
                 },
                 [&](const std::string& text) {
                   // Allocated before the tag is set: if newText throws, the VARIANT is not left
                   // marked as a BSTR that it does not own.
                   V_BSTR(&variant) = newText(text);
                   V_VT(&variant) = VT_BSTR;
                 },
                 [&](bool truth) {
                   V_VT(&variant) = VT_BOOL;
                   // VARIANT_TRUE is -1, not 1, so the bool is mapped and not cast.
                   V_BOOL(&variant) = truth ? VARIANT_TRUE : VARIANT_FALSE;
                 },
                 [&](const platform::ObjectRef& object) {
                   // The maker's reference passes to the VARIANT, so clearing the VARIANT releases
                   // the object.
                   V_DISPATCH(&variant) = makeObject(object);
                   V_VT(&variant) = VT_DISPATCH;
                 },
             },
             value.storage());
}

}  // namespace standin
