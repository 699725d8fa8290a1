#include "platform/socket/RemoteObject.h"

#include "platform/socket/ClientConnection.h"

namespace platform {

RemoteObject::RemoteObject(std::shared_ptr<ClientConnection> connection, Handle handle)
    : connection_(std::move(connection)), handle_(handle) {}

RemoteObject::~RemoteObject() {
  // Handle 0 lives as long as the connection; closing it drops everything the server holds.
  if (handle_ != RootHandle) {
    connection_->release(handle_);
  }
}

Variant RemoteObject::invoke(std::string_view name, CallKind kind, std::span<Argument> args) {
  return connection_->call(handle_, name, kind, args);
}

}  // namespace platform
