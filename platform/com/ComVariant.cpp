/*
 * Converts between VARIANTs and the program's own Variant. Reading leaves the source as it was,
 * still owning its string, and answers nullopt for a type it does not take. Writing sets the
 * payload before the type, so that a conversion that throws leaves the target with the type it
 * came with. Objects go out through the caller's DispatchMaker, but reading does not take them.
 */
#include "platform/com/ComVariant.h"

#include "platform/windows/WideText.h"

#include <oleauto.h>

#include <new>

namespace platform {
namespace {

// A null BSTR reads as empty text, because SysStringLen gives 0 for it. The length is the BSTR's
// own, so a null character inside the text does not end it.
std::optional<Variant> textOf(BSTR text, BrokenText brokenText) {
  const std::wstring_view wide(text, ::SysStringLen(text));
  switch (brokenText) {
    case BrokenText::Replaced: return Variant(toUtf8(wide));
    case BrokenText::Refused: {
      std::optional<std::string> exact = toExactUtf8(wide);
      if (!exact) return std::nullopt;
      return Variant(std::move(*exact));
    }
  }
  return std::nullopt;
}

BSTR newText(const std::string& text) {
  const std::wstring wide = toWide(text);
  // SysAllocStringLen reports a lack of memory only by returning null. The caller owns the copy.
  const BSTR copy = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

// A scale beyond 28 or a sign other than the two is no DECIMAL at all.
std::optional<Variant> decimalOf(const DECIMAL& source) {
  if (source.scale > Decimal::LargestScale) return std::nullopt;
  if (source.sign != 0 && source.sign != DECIMAL_NEG) return std::nullopt;
  return Variant(Decimal{source.Hi32, source.Lo64, source.scale, source.sign == DECIMAL_NEG});
}

// The DECIMAL's first field is the VARIANT's type, so the type goes in last.
void storeDecimal(const Decimal& value, VARIANT& target) {
  DECIMAL& decimal = V_DECIMAL(&target);
  decimal.Hi32 = value.high;
  decimal.Lo64 = value.low;
  decimal.scale = value.scale;
  decimal.sign = value.isNegative ? DECIMAL_NEG : 0;
  V_VT(&target) = VT_DECIMAL;
}

}  // namespace

std::optional<Variant> comValueOf(const VARIANT& source, BrokenText brokenText) {
  switch (V_VT(&source)) {
    case VT_EMPTY: return Variant();
    case VT_NULL: return Variant(NullValue{});
    // The braces turn a lossy conversion into a compile error, here and in the integer cases
    // below.
    case VT_I1: return Variant(std::int32_t{V_I1(&source)});
    case VT_I2: return Variant(std::int32_t{V_I2(&source)});
    case VT_I4: return Variant(std::int32_t{V_I4(&source)});
    case VT_INT: return Variant(std::int32_t{V_INT(&source)});
    case VT_UI1: return Variant(std::int32_t{V_UI1(&source)});
    case VT_UI2: return Variant(std::int32_t{V_UI2(&source)});
    // An unsigned 32-bit value can reach 4294967295, beyond the 2147483647 of an int32, so it is
    // widened to 64 bits, even when it is small.
    case VT_UI4: return Variant(std::uint64_t{V_UI4(&source)});
    case VT_UINT: return Variant(std::uint64_t{V_UINT(&source)});
    case VT_I8: return Variant(std::int64_t{V_I8(&source)});
    case VT_UI8: return Variant(std::uint64_t{V_UI8(&source)});
    case VT_R4: return Variant(double{V_R4(&source)});
    case VT_R8: return Variant(V_R8(&source));
    // Both sides count ten-thousandths, so 1.5 is 15000 and no rounding takes place.
    case VT_CY: return Variant(Currency{V_CY(&source).int64});
    case VT_DECIMAL: return decimalOf(V_DECIMAL(&source));
    case VT_BSTR: return textOf(V_BSTR(&source), brokenText);
    // Anything but 0 is true, so a sender's 1 counts as well as VARIANT_TRUE, which is -1.
    case VT_BOOL: return Variant(V_BOOL(&source) != VARIANT_FALSE);
    default: return std::nullopt;
  }
}

std::optional<Variant> referencedComValueOf(const VARIANT& reference, BrokenText brokenText) {
  // The pointer is checked before the cases below read through it.
  if ((V_VT(&reference) & VT_BYREF) == 0 || V_BYREF(&reference) == nullptr) return std::nullopt;
  switch (V_VT(&reference) & ~VT_BYREF) {
    case VT_I4: return Variant(std::int32_t{*V_I4REF(&reference)});
    case VT_R8: return Variant(*V_R8REF(&reference));
    // Only one reference is followed: if the inner VARIANT is itself by reference, its type still
    // carries VT_BYREF and comValueOf answers nullopt.
    case VT_VARIANT: return comValueOf(*V_VARIANTREF(&reference), brokenText);
    default: return std::nullopt;
  }
}

void storeComValue(const Variant& value, VARIANT& target, const DispatchMaker& makeDispatch) {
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
      // newText may throw; the type is still unset then, so clearing the target frees no stray
      // pointer.
      V_BSTR(&target) = newText(value.as<std::string>());
      V_VT(&target) = VT_BSTR;
      return;
    case VariantType::Boolean:
      V_BOOL(&target) = value.as<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
      V_VT(&target) = VT_BOOL;
      return;
    case VariantType::Object:
      // The reference that makeDispatch gives now belongs to the target, and VariantClear releases
      // it.
      V_DISPATCH(&target) = makeDispatch(value.as<ObjectRef>());
      V_VT(&target) = VT_DISPATCH;
      return;    case VariantType::Int64:
      V_I8(&target) = value.as<std::int64_t>();
      V_VT(&target) = VT_I8;
      return;
    case VariantType::UInt64:
      V_UI8(&target) = value.as<std::uint64_t>();
      V_VT(&target) = VT_UI8;
      return;
    case VariantType::Decimal: storeDecimal(value.as<Decimal>(), target); return;
  }
}

}  // namespace platform
