#include "platform/com/ComObject.h"

#include "platform/AutomationError.h"
#include "platform/com/ComArguments.h"
#include "platform/com/ComFailure.h"
#include "platform/com/ComVariant.h"
#include "platform/windows/WideText.h"

#include <new>
#include <utility>

namespace platform {
namespace {

constexpr char ForeignObjectText[] = "Only objects of a COM server can be passed to one";

WORD invokeFlags(CallKind kind) {
  switch (kind) {
    case CallKind::Get: return DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    case CallKind::Method: return DISPATCH_METHOD;
    case CallKind::Put: return DISPATCH_PROPERTYPUT;
  }
  return DISPATCH_METHOD;
}

// An object that is no automation object fails with the system's status for it.
IDispatch* dispatchOf(IUnknown* object) {
  if (object == nullptr) return nullptr;
  IDispatch* dispatch = nullptr;
  const HRESULT outcome =
      object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(outcome)) throw AutomationError(static_cast<std::uint32_t>(outcome), {});
  return dispatch;
}

}  // namespace

ComObject::ComObject(std::shared_ptr<ComApartment> apartment, IDispatch* object,
                     MemberIdCache cache, std::shared_ptr<InterfaceMemberIds> interfaces)
    : apartment_(std::move(apartment)),
      interface_(object),
      cache_(cache),
      interfaces_(interfaces ? std::move(interfaces) : std::make_shared<InterfaceMemberIds>()) {}

ComObject::ComObject(const ComObject& parent, DISPID member, IDispatch* object)
    : apartment_(parent.apartment_),
      interface_(object),
      cache_(parent.cache_),
      interfaces_(parent.interfaces_),
      mayBeDescribed_(parent.memberIds_ != &parent.ownMemberIds_) {
  if (mayBeDescribed_) memberIds_ = interfaces_->resultOf(parent.memberIds_, member);
}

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
  return takeResult(member, *result.get());
}

// An object result is taken over, leaving `result` empty; a type the program has no value for
// fails with status::TypeMismatch. A result by reference is the value it points at.
Variant ComObject::takeResult(DISPID member, VARIANT& result) {
  if ((V_VT(&result) & VT_BYREF) != 0) return takeReferencedResult(member, result);
  if (V_VT(&result) == VT_DISPATCH) {
    IDispatch* const object = std::exchange(V_DISPATCH(&result), nullptr);
    V_VT(&result) = VT_EMPTY;
    return objectOf(member, object);
  }
  if (V_VT(&result) == VT_UNKNOWN) return objectOf(member, dispatchOf(V_UNKNOWN(&result)));
  std::optional<Variant> value = comValueOf(result, BrokenText::Replaced);
  if (!value) throw AutomationError(status::TypeMismatch, {});
  return std::move(*value);
}

Variant ComObject::takeReferencedResult(DISPID member, const VARIANT& reference) {
  ComVariant value;
  // The system follows one reference, to any type; it refuses a reference to a reference.
  const HRESULT outcome = ::VariantCopyInd(value.get(), const_cast<VARIANT*>(&reference));
  if (outcome == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(outcome) || (V_VT(value.get()) & VT_BYREF) != 0) {
    throw AutomationError(status::TypeMismatch, {});
  }
  return takeResult(member, *value.get());
}

ObjectRef ComObject::objectOf(DISPID member, IDispatch* object) const {
  if (object == nullptr) return ObjectRef();
  return ObjectRef(std::make_shared<ComObject>(*this, member, object));
}

DISPID ComObject::memberId(std::string_view name) {
  if (cache_ == MemberIdCache::Forgotten) memberIds_ = &ownMemberIds_;
  InterfaceMemberIds::MemberIds& known = knownMemberIds();
  if (const auto found = known.find(name); found != known.end()) return found->second;
  std::wstring wideName = toWide(name);
  LPOLESTR names[] = {wideName.data()};
  DISPID id = DISPID_UNKNOWN;
  // An unknown name fails with DISP_E_UNKNOWNNAME, which is status::UnknownName.
  const HRESULT outcome = interface_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(outcome)) throw AutomationError(static_cast<std::uint32_t>(outcome), {});
  if (cache_ == MemberIdCache::Kept) known.emplace(name, id);
  return id;
}

// A server that answers no type information for the object, or none that names an interface,
// has its DISPIDs kept for the object alone.
InterfaceMemberIds::MemberIds& ComObject::knownMemberIds() {
  if (memberIds_ != nullptr) return *memberIds_;
  memberIds_ = &ownMemberIds_;
  ITypeInfo* info = nullptr;
  if (!mayBeDescribed_ || FAILED(interface_->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) ||
      info == nullptr) {
    return *memberIds_;
  }
  if (InterfaceMemberIds::MemberIds* ids = interfaces_->of(info)) memberIds_ = ids;
  return *memberIds_;
}

IDispatch* newComReference(const ObjectRef& object) {
  if (object == nullptr) return nullptr;
  const auto* com = dynamic_cast<const ComObject*>(object.get());
  if (com == nullptr) throw AutomationError(status::TypeMismatch, ForeignObjectText);
  com->dispatch()->AddRef();
  return com->dispatch();
}

}  // namespace platform
