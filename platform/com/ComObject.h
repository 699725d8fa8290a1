#pragma once

#include "platform/Dispatch.h"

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
// for the object's life. The objects it hands out keep or forget DISPIDs as it does.
class ComObject : public Dispatch {
 public:
  // Takes over the reference `object` holds.
  ComObject(std::shared_ptr<ComApartment> apartment, IDispatch* object,
            MemberIdCache cache = MemberIdCache::Kept);
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  ~ComObject() override;

  Variant invoke(std::string_view name, CallKind kind, std::span<Argument> args) override;

  IDispatch* dispatch() const { return interface_; }

 private:
  Variant takeResult(VARIANT& result);
  Variant takeReferencedResult(const VARIANT& reference);
  // Takes over the reference `object` holds.
  ObjectRef objectOf(IDispatch* object) const;

  DISPID memberId(std::string_view name);

  std::shared_ptr<ComApartment> apartment_;
  IDispatch* interface_;
  MemberIdCache cache_;
  std::map<std::string, DISPID, std::less<>> memberIds_;
};

// One more reference to the interface of `object`, for a call that passes it to its server; none
// for no object. Only objects of a COM server can be passed: any other fails with
// status::TypeMismatch.
IDispatch* newComReference(const ObjectRef& object);

}  // namespace platform
