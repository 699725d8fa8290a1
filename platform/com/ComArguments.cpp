/*
 * Turns a call's arguments into the VARIANT array that Invoke reads, and copies by-reference
 * results back. The constructor fills the array, forCall wraps it in DISPPARAMS, and storeBack,
 * meant for after the call, reads what the server left in the cells. Both the DISPPARAMS and the
 * by-reference items point into this object, so it must outlive the call.
 */
#include "platform/com/ComArguments.h"

#include "platform/AutomationError.h"
#include "platform/com/ComObject.h"

#include <oleauto.h>

namespace platform {
namespace {

constexpr char ByRefKindText[] = "Only integers and doubles can be passed by reference";

}  // namespace

ComArguments::Values::Values(std::size_t count) : items(count) {
  // Each item is valid before the first is filled, so the destructor can clear them all when a
  // later argument throws.
  for (VARIANT& item : items) ::VariantInit(&item);
}

ComArguments::Values::~Values() {
  // A VT_BYREF item owns nothing, so clearing it leaves its cell alone.
  for (VARIANT& item : items) ::VariantClear(&item);
}

// cells_ gets its full size here, since growing it later would leave the by-reference pointers
// dangling.
ComArguments::ComArguments(std::span<const Argument> args)
    : values_(args.size()), cells_(args.size()) {
  for (std::size_t index = 0; index < args.size(); ++index) {
    if (args[index].isByRef) {
      storeReference(index, args[index].value);
    } else {
      storeComValue(args[index].value, argument(index), newComReference);
    }
  }
}

void ComArguments::storeReference(std::size_t index, const Variant& value) {
  VARIANT& target = argument(index);
  Cell& cell = cells_[index];
  if (value.is<std::int32_t>()) {
    cell.integer = value.as<std::int32_t>();
    V_I4REF(&target) = &cell.integer;
    V_VT(&target) = VT_BYREF | VT_I4;
    return;
  }
  if (value.is<double>()) {
    cell.real = value.as<double>();
    V_R8REF(&target) = &cell.real;
    V_VT(&target) = VT_BYREF | VT_R8;
    return;
  }
  throw AutomationError(status::TypeMismatch, ByRefKindText);
}

DISPPARAMS* ComArguments::forCall(CallKind kind) {
  params_.rgvarg = values_.items.data();
  params_.cArgs = static_cast<UINT>(values_.items.size());
  const bool isPut = kind == CallKind::Put;
  params_.rgdispidNamedArgs = isPut ? &putName_ : nullptr;
  params_.cNamedArgs = isPut ? 1 : 0;
  return &params_;
}

void ComArguments::storeBack(std::span<Argument> args) const {
  for (std::size_t index = 0; index < args.size(); ++index) {
    if (!args[index].isByRef) continue;
    args[index].value = *referencedComValueOf(argument(index), BrokenText::Replaced);
  }
}

}  // namespace platform
