#pragma once

#include "platform/ObjectFactory.h"

#include <sys/types.h>

#include <memory>
#include <vector>

namespace platform {

class ClientConnection;

// Creates objects from a ProgID by connecting to its server's socket in the runtime folder.
// Going away is the automation client's shut-down: it closes every connection still open, and
// objects that outlive it fail their calls with status::ServerUnavailable.
class SocketObjectFactory : public ObjectFactory {
 public:
  SocketObjectFactory();
  SocketObjectFactory(const SocketObjectFactory&) = delete;
  SocketObjectFactory& operator=(const SocketObjectFactory&) = delete;
  ~SocketObjectFactory() override;

  ObjectRef createObject(std::string_view progId) override;
  void sendPendingReleases() override;

 private:
  uid_t user_;
  std::vector<std::weak_ptr<ClientConnection>> connections_;
};

}  // namespace platform
