#pragma once

#include "platform/Variant.h"

#include <stdexcept>
#include <string_view>

namespace platform {

// No object of the ProgID can be had: no server, a refused connection, an unsafe runtime folder.
class ObjectCreationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Creates automation objects from a ProgID (the stand-in for the system's object creation).
class ObjectFactory {
 public:
  virtual ~ObjectFactory() = default;

  // Throws ObjectCreationError when the object cannot be created.
  virtual ObjectRef createObject(std::string_view progId) = 0;

  // The program is about to wait (an event has made its last call, or a box waits on the
  // user): a transport that holds releases back to send them with the next call sends them
  // now, so that the server does not keep objects let go of until the next event. Never throws
  // and waits for nothing. One that releases at once has nothing to do.
  virtual void sendPendingReleases() {}
};

}  // namespace platform
