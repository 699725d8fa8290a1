#include "platform/com/ComObject.h"

#include "platform/AutomationError.h"
#include "platform/com/ComArguments.h"
#include "platform/com/ComFailure.h"
#include "platform/com/ComVariant.h"
#include "platform/windows/WideText.h"

namespace platform {
namespace {

WORD invokeFlags(CallKind kind) {
  switch (kind) {
    case CallKind::Get: return DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    case CallKind::Method: return DISPATCH_METHOD;
    case CallKind::Put: return DISPATCH_PROPERTYPUT;
  }
  return DISPATCH_METHOD;
}

}  // namespace

ComObject::ComObject(std::shared_ptr<ComApartment> apartment, IDispatch* object)
    : apartment_(std::move(apartment)), interface_(object) {}

ComObject::~ComObject() { interface_->Release(); }

Variant ComObject::invoke(std::string_view name, CallKind kind, std::span<Argument> args) {
  const DISPID member = memberId(name);
  ComArguments arguments(args);
  ComVariant result;
  ExceptionInfo exception;
  UINT badArgument = 0;
  // A property put has no result.
  const HRESULT outcome =
      interface_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, invokeFlags(kind),
                         arguments.forCall(kind), kind == CallKind::Put ? nullptr : result.get(),
                         exception.get(), &badArgument);
  if (FAILED(outcome)) throw exception.failure(outcome);
  arguments.storeBack(args);
  return takeComValue(*result.get(), apartment_);
}

DISPID ComObject::memberId(std::string_view name) {
  if (const auto known = memberIds_.find(name); known != memberIds_.end()) return known->second;
  std::wstring wideName = toWide(name);
  LPOLESTR names[] = {wideName.data()};
  DISPID id = DISPID_UNKNOWN;
  // An unknown name fails with DISP_E_UNKNOWNNAME, which is status::UnknownName.
  const HRESULT outcome = interface_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(outcome)) throw AutomationError(static_cast<std::uint32_t>(outcome), {});
  memberIds_.emplace(name, id);
  return id;
}

}  // namespace platform
