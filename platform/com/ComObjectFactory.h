#pragma once

#include "platform/ObjectFactory.h"
#include "platform/com/ComObject.h"

#include <memory>

namespace platform {

// Creates objects from a ProgID as COM does: the class the ProgID names, from an in-process
// server or a local one, asked for its IDispatch. COM is initialised for the creating thread
// (a single-threaded apartment) from the factory's birth until it and its objects have gone.
class ComObjectFactory : public ObjectFactory {
 public:
  explicit ComObjectFactory(MemberIdCache cache = MemberIdCache::Kept);
  ComObjectFactory(const ComObjectFactory&) = delete;
  ComObjectFactory& operator=(const ComObjectFactory&) = delete;
  ~ComObjectFactory() override;

  ObjectRef createObject(std::string_view progId) override;

 private:
  std::shared_ptr<ComApartment> apartment_;
  // Shared by every object it makes; gone before the apartment.
  std::shared_ptr<InterfaceMemberIds> interfaces_;
  MemberIdCache cache_;
};

}  // namespace platform
