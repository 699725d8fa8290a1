/*
 * Converts the VARIANTs of a DISPPARAMS into automation arguments and writes changed by-reference
 * ones back. The constructor fills arguments_ in call order, values() lets the callee change them
 * in place, and storeReferences pairs each with its VARIANT again through positionOf. The
 * DISPPARAMS is held by reference and must outlive the object.
 */
#include "standin/com/ComArguments.h"

#include "platform/AutomationError.h"

#include <oleauto.h>

namespace standin {
namespace {

std::optional<platform::Argument> referenceOf(const VARIANT& variant) {
  if (V_BYREF(&variant) == nullptr) return std::nullopt;
  switch (V_VT(&variant) & ~VT_BYREF) {
    case VT_I4: return platform::Argument{static_cast<std::int32_t>(*V_I4REF(&variant)), true};
    case VT_R8: return platform::Argument{*V_R8REF(&variant), true};
    case VT_VARIANT: {
      // The inner VARIANT must hold its value directly: valueOf has no case for a further
      // reference and gives nullopt.
      const std::optional<platform::Variant> value = valueOf(*V_VARIANTREF(&variant));
      if (!value) return std::nullopt;
      return platform::Argument{*value, true};
    }
    default: return std::nullopt;
  }
}

std::optional<platform::Argument> argumentOf(const VARIANT& variant) {
  if ((V_VT(&variant) & VT_BYREF) != 0) return referenceOf(variant);
  const std::optional<platform::Variant> value = valueOf(variant);
  if (!value) return std::nullopt;
  return platform::Argument{*value, false};
}

void storeReference(const platform::Variant& value, const VARIANT& variant,
                    const ComObjectMaker& makeObject) {
  switch (V_VT(&variant) & ~VT_BYREF) {
    case VT_I4:
      if (value.is<std::int32_t>()) *V_I4REF(&variant) = value.as<std::int32_t>();
      return;
    case VT_R8:
      if (value.is<double>()) *V_R8REF(&variant) = value.as<double>();
      return;
    case VT_VARIANT: {
      VARIANT stored;
      ::VariantInit(&stored);
      // Built aside first, so that if storeValue throws, the caller's VARIANT still holds its old
      // value. The plain copy below then hands over ownership, so `stored` is not cleared.
      storeValue(value, stored, makeObject);
      ::VariantClear(V_VARIANTREF(&variant));
      *V_VARIANTREF(&variant) = stored;
      return;
    }
    default: return;
  }
}

}  // namespace

ComArguments::ComArguments(const DISPPARAMS& params) : params_(params) {
  for (std::size_t i = 0; i < params.cArgs; ++i) {
    const std::optional<platform::Argument> argument = argumentOf(params.rgvarg[positionOf(params, i)]);
    // The index thrown is in call order, not the one in rgvarg.
    if (!argument) throw platform::ArgumentTypeError(i);
    arguments_.push_back(*argument);
  }
}

void ComArguments::storeReferences(const ComObjectMaker& makeObject) const {
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    if (!arguments_[i].isByRef) continue;
    storeReference(arguments_[i].value, params_.rgvarg[positionOf(params_, i)], makeObject);
  }
}

UINT positionOf(const DISPPARAMS& params, std::size_t callIndex) {
  // With three arguments, call index 0 is at position 2 and call index 2 at position 0.
  // `callIndex` must be below cArgs, or the unsigned subtraction wraps.
  return params.cArgs - 1 - static_cast<UINT>(callIndex);
}

}  // namespace standin
