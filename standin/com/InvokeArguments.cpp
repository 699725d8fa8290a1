/*
 * Converts a client's arguments to automation values before a call and writes the by-reference
 * ones back after it. The constructor stops at the first argument that does not convert, and
 * storeReferences walks the same call-order indexes to find each VARIANT again. It reads the
 * client's DISPPARAMS through a reference, which must still be valid then.
 */
#include "standin/com/InvokeArguments.h"

#include "platform/AutomationError.h"

#include <oleauto.h>

namespace standin {
namespace {

using platform::BrokenText;

std::optional<platform::Argument> argumentOf(const VARIANT& variant) {
  const bool isByRef = (V_VT(&variant) & VT_BYREF) != 0;
  const std::optional<platform::Variant> value =
      isByRef ? platform::referencedComValueOf(variant, BrokenText::Refused)
              : platform::comValueOf(variant, BrokenText::Refused);
  if (!value) return std::nullopt;
  return platform::Argument{*value, isByRef};
}

void storeReference(const platform::Variant& value, const VARIANT& variant,
                    const platform::DispatchMaker& makeDispatch) {
  // The type pointed to decides what is written: a VT_I4 reference takes only a 32-bit integer, so
  // a double 2.0 leaves the client's variable as it was.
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
      // Converted before the client's VARIANT is cleared, so a throw here leaves its old value in
      // place.
      platform::storeComValue(value, stored, makeDispatch);
      ::VariantClear(V_VARIANTREF(&variant));
      *V_VARIANTREF(&variant) = stored;
      return;
    }
    default: return;
  }
}

}  // namespace

InvokeArguments::InvokeArguments(const DISPPARAMS& params) : params_(params) {
  for (std::size_t i = 0; i < params.cArgs; ++i) {
    const std::optional<platform::Argument> argument =
        argumentOf(params.rgvarg[platform::positionOf(params.cArgs, i)]);
    if (!argument) throw platform::ArgumentTypeError(i);
    arguments_.push_back(*argument);
  }
}

void InvokeArguments::storeReferences(const platform::DispatchMaker& makeDispatch) const {
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    if (!arguments_[i].isByRef) continue;
    storeReference(arguments_[i].value, params_.rgvarg[platform::positionOf(params_.cArgs, i)],
                   makeDispatch);
  }
}

}  // namespace standin
