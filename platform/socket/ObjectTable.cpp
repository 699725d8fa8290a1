#include "platform/socket/ObjectTable.h"

namespace platform {

namespace {

constexpr std::string_view UnknownHandleText = "No object has the handle ";

}  // namespace

ObjectTable::ObjectTable(ObjectRef root) : root_(std::move(root)) {}

Handle ObjectTable::handleOf(const ObjectRef& object) {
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
  return handle == RootHandle || objects_.erase(handle) == 1;
}

}  // namespace platform
