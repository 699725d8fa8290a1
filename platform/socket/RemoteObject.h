#pragma once

#include "platform/Dispatch.h"
#include "platform/socket/WireCodec.h"

#include <memory>

namespace platform {

class ClientConnection;

// An object of an automation server, called over the connection it came from. The object
// created from the ProgID (handle 0) keeps the connection open; every other one releases its
// handle when it goes. The connection closes when its last object goes.
class RemoteObject : public Dispatch {
 public:
  RemoteObject(std::shared_ptr<ClientConnection> connection, Handle handle);
  RemoteObject(const RemoteObject&) = delete;
  RemoteObject& operator=(const RemoteObject&) = delete;
  ~RemoteObject() override;

  Variant invoke(std::string_view name, CallKind kind, std::span<Argument> args) override;

  const ClientConnection* connection() const { return connection_.get(); }
  Handle handle() const { return handle_; }

 private:
  std::shared_ptr<ClientConnection> connection_;
  Handle handle_;
};

}  // namespace platform
