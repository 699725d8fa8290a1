#pragma once

#include "platform/socket/WireCodec.h"

#include <cstddef>
#include <map>

namespace platform {

// The most objects all the connections of a server together hold; a call whose reply would
// hand out one more fails instead.
inline constexpr std::size_t MaxHeldObjects = 32 * 1024;

// How many objects the connections of one server hold together, against the most they may:
// each costs the server what its object costs, and a peer could ask for objects without end.
class HeldObjects {
 public:
  explicit HeldObjects(std::size_t most) : most_(most) {}

  // Counts one more; false, counting nothing, when that would pass the most.
  bool take() {
    if (count_ >= most_) {
      return false;
    }
    ++count_;
    return true;
  }
  void giveBack(std::size_t count) { count_ -= count; }
  std::size_t count() const { return count_; }

 private:
  std::size_t most_;
  std::size_t count_ = 0;
};

// The objects a server has handed to one connection. Every object sent gets a new handle that
// stands for one reference; handle 0 is the root and stays for the connection's life.
class ObjectTable : public HandleMap {
 public:
  // Counts the objects it holds in `held`, which must outlive it.
  ObjectTable(ObjectRef root, HeldObjects& held);
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;
  ~ObjectTable() override;

  // Throws ProtocolError when `held` allows no more objects.
  Handle handleOf(const ObjectRef& object) override;
  ObjectRef objectOf(Handle handle) override;

  // Drops the reference of `handle`; false when there is no such handle. Releasing the root
  // does nothing, since the client cannot hold it twice.
  bool release(Handle handle);
  // The handle the next object will get.
  Handle nextHandle() const { return nextHandle_; }
  // Drops every handle from `first` on, as if they had never been handed out.
  void releaseFrom(Handle first);
  // Handles held besides the root.
  std::size_t heldCount() const { return objects_.size(); }

 private:
  ObjectRef root_;
  HeldObjects& held_;
  std::map<Handle, ObjectRef> objects_;
  Handle nextHandle_ = RootHandle + 1;
};

}  // namespace platform
