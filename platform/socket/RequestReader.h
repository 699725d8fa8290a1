#pragma once

#include "platform/socket/JsonDocument.h"
#include "platform/socket/ObjectTable.h"

#include <string>
#include <string_view>

namespace platform {

// What the server does with one line: send `reply` (when there is one), then close the
// connection when `isClosing`. The reply is the reader's own, valid until its next read.
struct RequestOutcome {
  std::string_view reply;
  bool isClosing = false;
};

// Reads the requests of one connection and calls the served objects. A line that is not a
// well-formed request changes nothing in them: it is answered with a failure when its id can
// be read, and otherwise ends the connection.
class RequestReader {
 public:
  // Counts the objects it hands out in `held`, which must outlive it.
  RequestReader(ObjectRef root, HeldObjects& held);

  RequestOutcome read(std::string_view line);
  // Gives back the room a long line or a long reply took, keeping what usual ones need. The
  // last reply must have been sent or copied.
  void shrinkRoom();
  const ObjectTable& objects() const { return objects_; }

 private:
  RequestOutcome answer(CallRequest& call);
  RequestOutcome failure(std::int64_t id, std::uint32_t code, std::string description);

  ObjectTable objects_;
  // Kept from line to line for their room.
  JsonDocument document_;
  std::string reply_;
};

}  // namespace platform
