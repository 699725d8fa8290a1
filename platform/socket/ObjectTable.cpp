/*
 * Maps handles to object references for one connection and keeps the shared count in step: each
 * entry in the map is one taken from held_, given back on release, on releaseFrom or at
 * destruction. Handles only grow and are not reused, so a released one stays unknown.
 */
#include "platform/socket/ObjectTable.h"

#include <iterator>

namespace platform {

namespace {

constexpr std::string_view UnknownHandleText = "No object has the handle ";
constexpr std::string_view TooManyObjectsText =
    "The server's peers hold as many objects as it gives out: release some first";

}  // namespace

ObjectTable::ObjectTable(ObjectRef root, HeldObjects& held) : root_(std::move(root)), held_(held) {}

ObjectTable::~ObjectTable() { held_.giveBack(objects_.size()); }

Handle ObjectTable::handleOf(const ObjectRef& object) {
  if (!held_.take()) {
    throw ProtocolError(std::string(TooManyObjectsText));
  }
  const Handle handle = nextHandle_++;
  objects_.emplace(handle, object);
  return handle;
}

ObjectRef ObjectTable::objectOf(Handle handle) {
  if (handle == RootHandle) {
    return root_;
  }
  const auto found = objects_.find(handle);
  if (found == objects_.end()) {
    throw ProtocolError(std::string(UnknownHandleText) + std::to_string(handle));
  }
  return found->second;
}

bool ObjectTable::release(Handle handle) {
  if (handle == RootHandle) {
    return true;
  }
  const bool isHeld = objects_.erase(handle) == 1;
  held_.giveBack(isHeld ? 1 : 0);
  return isHeld;
}

void ObjectTable::releaseFrom(Handle first) {
  const auto from = objects_.lower_bound(first);
  // Counted before the erase, which invalidates from. With handles 5, 6 and 7 held, a first of 6
  // gives back 2; nextHandle_ does not go back.
  held_.giveBack(static_cast<std::size_t>(std::distance(from, objects_.end())));
  objects_.erase(from, objects_.end());
}

}  // namespace platform
