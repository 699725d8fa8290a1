#pragma once

#include "platform/socket/WireCodec.h"

#include <cstddef>
#include <map>

namespace platform {

// The objects a server has handed to one connection. Every object sent gets a new handle that
// stands for one reference; handle 0 is the root and stays for the connection's life.
class ObjectTable : public HandleMap {
 public:
  explicit ObjectTable(ObjectRef root);

  Handle handleOf(const ObjectRef& object) override;
  ObjectRef objectOf(Handle handle) override;

  // Drops the reference of `handle`; false when there is no such handle. Releasing the root
  // does nothing, since the client cannot hold it twice.
  bool release(Handle handle);
  // Handles held besides the root.
  std::size_t heldCount() const { return objects_.size(); }

 private:
  ObjectRef root_;
  std::map<Handle, ObjectRef> objects_;
  Handle nextHandle_ = RootHandle + 1;
};

}  // namespace platform
