/*
 * Writes results into a caller's VARIANT arguments in two passes, so that a failure leaves all of
 * them untouched. The first pass converts every value to the type its destination needs, and the
 * second stores them, which cannot fail. Both passes find the destination with destinationOf and
 * go through the results in the same order.
 */
#include "standin/com/WrittenBack.h"

#include <oleauto.h>

#include <vector>

namespace standin {
namespace {

// A reference to a VARIANT is followed to the VARIANT it refers to.
VARIANT& destinationOf(VARIANT& target) {
  VARIANT* destination = &target;
  while (V_VT(destination) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(destination) != nullptr) {
    destination = V_VARIANTREF(destination);
  }
  return *destination;
}

// The value as the destination will hold it.
HRESULT convertFor(const VARIANT& destination, VARIANT value, VARIANT& converted) {
  ::VariantInit(&converted);
  switch (V_VT(&destination)) {
    case VT_BYREF | VT_I4: return ::VariantChangeType(&converted, &value, 0, VT_I4);
    case VT_BYREF | VT_R8: return ::VariantChangeType(&converted, &value, 0, VT_R8);
    default:
      // This also catches a VARIANT reference that is null, where destinationOf stops.
      if ((V_VT(&destination) & VT_BYREF) != 0) return DISP_E_TYPEMISMATCH;
      // A plain copy is enough for numbers, which own no memory.
      converted = value;
      return S_OK;
  }
}

void store(VARIANT& destination, const VARIANT& converted) {
  switch (V_VT(&destination)) {
    case VT_BYREF | VT_I4: *V_I4REF(&destination) = V_I4(&converted); return;
    case VT_BYREF | VT_R8: *V_R8REF(&destination) = V_R8(&converted); return;
    default:
      ::VariantClear(&destination);
      // What the VARIANT held, such as a script's string, was freed just before; overwriting it
      // alone would leak it.
      destination = converted;
      return;
  }
}

}  // namespace

HRESULT writeBack(std::initializer_list<WrittenBack> results) {
  std::vector<VARIANT> converted(results.size());
  std::size_t i = 0;
  for (const WrittenBack& result : results) {
    if (result.target == nullptr) return E_POINTER;
    const HRESULT outcome = convertFor(destinationOf(*result.target), result.value, converted[i++]);
    // A real of 3e9 meant for a 32-bit integer fails here, before anything has been stored.
    if (FAILED(outcome)) return outcome;
  }
  i = 0;
  for (const WrittenBack& result : results) store(destinationOf(*result.target), converted[i++]);
  return S_OK;
}

VARIANT integerVariant(LONG value) {
  VARIANT variant;
  V_VT(&variant) = VT_I4;
  V_I4(&variant) = value;
  return variant;
}

VARIANT realVariant(double value) {
  VARIANT variant;
  V_VT(&variant) = VT_R8;
  V_R8(&variant) = value;
  return variant;
}

}  // namespace standin
