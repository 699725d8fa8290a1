#pragma once

#include "platform/Dispatch.h"
#include "platform/com/InterfaceMemberIds.h"

#include <oaidl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class ComApartment;

// Whether an object keeps the DISPIDs its server told it. The program keeps them; forgetting
// them asks again at every call, as a client without the cache would, so that a benchmark can
// show what the cache saves.
enum class MemberIdCache { Kept, Forgotten };

// An automation object of a COM server, called through its IDispatch. Holds one reference to
// the interface, released when this goes. A name's DISPID is asked for once: it stays the same
// for the object's life, and where the server describes the object's interface in type
// information (GetTypeInfo), for every object of that interface, asked for once for all. The
// objects it hands out keep or forget DISPIDs as it does, share its interfaces' DISPIDs, and
// ask for their type information only when the server gave this object's and it declares no
// interface as the result that handed them out.
class ComObject : public Dispatch {
 public:
  // Takes over the reference `object` holds. Without `interfaces` the object and those it hands
  // out share DISPIDs only among themselves.
  ComObject(std::shared_ptr<ComApartment> apartment, IDispatch* object,
            MemberIdCache cache = MemberIdCache::Kept,
            std::shared_ptr<InterfaceMemberIds> interfaces = nullptr);
  // An object that `parent` handed out as the result of its `member`; takes over the
  // reference `object` holds.
  ComObject(const ComObject& parent, DISPID member, IDispatch* object);
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  ~ComObject() override;

  Variant invoke(std::string_view name, CallKind kind, std::span<Argument> args) override;

  IDispatch* dispatch() const { return interface_; }

 private:
  Variant takeResult(DISPID member, VARIANT& result);
  Variant takeReferencedResult(DISPID member, const VARIANT& reference);
  // Takes over the reference `object` holds.
  ObjectRef objectOf(DISPID member, IDispatch* object) const;

  DISPID memberId(std::string_view name);
  InterfaceMemberIds::MemberIds& knownMemberIds();

  std::shared_ptr<ComApartment> apartment_;
  IDispatch* interface_;
  MemberIdCache cache_;
  std::shared_ptr<InterfaceMemberIds> interfaces_;
  // Whether to ask the server for the object's type information: its parent's was given.
  bool mayBeDescribed_ = true;
  InterfaceMemberIds::MemberIds ownMemberIds_;
  // Its interface's DISPIDs, or ownMemberIds_; null until the first name is looked up.
  InterfaceMemberIds::MemberIds* memberIds_ = nullptr;
};

// One more reference to the interface of `object`, for a call that passes it to its server; none
// for no object. Only objects of a COM server can be passed: any other fails with
// status::TypeMismatch.
IDispatch* newComReference(const ObjectRef& object);

}  // namespace platform
