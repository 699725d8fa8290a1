#pragma once

#include "platform/Dispatch.h"
#include "platform/socket/JsonDocument.h"
#include "platform/socket/LineBuffer.h"
#include "platform/socket/UniqueFd.h"
#include "platform/socket/WireCodec.h"

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// How long the client waits for a reply awake before it sleeps in recv. Most replies come
// within a bare round trip or two; waiting for them awake spares the wake-up of a sleeping
// thread, which on an idle machine costs as much again.
inline constexpr std::chrono::microseconds ReplyAwakeWait{50};

// The client's end of one connection to an automation server. Calls are synchronous and wait
// as long as the server takes; a broken connection or an unusable reply fails that call with
// status::CallFailed and closes the connection, after which every call fails with
// status::ServerUnavailable.
class ClientConnection : public std::enable_shared_from_this<ClientConnection>,
                         private HandleMap {
 public:
  explicit ClientConnection(UniqueFd fd);
  ClientConnection(const ClientConnection&) = delete;
  ClientConnection& operator=(const ClientConnection&) = delete;
  ~ClientConnection() override { close(); }

  // Stores the final values of by-reference arguments back into `args`. Throws AutomationError.
  Variant call(Handle object, std::string_view name, CallKind kind, std::span<Argument> args);
  // Drops one reference the server holds for us. Runs as a reference goes, so it never throws.
  // The release goes out with the next call, in the same write and ahead of it, so that it
  // costs neither side a wake-up of its own, or before that when the program goes idle.
  void release(Handle handle) noexcept;
  // Writes the releases not sent yet in one write that waits for nothing; what the socket does
  // not take goes with the next call. A broken connection is left for the next call to find.
  void sendPendingReleases() noexcept;
  // Sends the releases not sent yet, so that the server sees each in its order before the end,
  // and closes the connection.
  void close() noexcept;
  bool isOpen() const { return fd_.isOpen(); }

 private:
  Handle handleOf(const ObjectRef& object) override;
  ObjectRef objectOf(Handle handle) override;

  // Sends the request in sent_ and reads its reply.
  SuccessReply exchange(std::int64_t id, std::span<Argument> args);
  // The releases not sent yet followed by the request in sent_.
  std::string_view withPendingReleases();
  std::string_view readReplyLine();
  [[noreturn]] void failCall();

  UniqueFd fd_;
  LineBuffer received_;
  // Kept from call to call for their room.
  std::string sent_;
  std::string releaseLine_;
  // Release lines waiting for the next call.
  std::string pendingReleases_;
  JsonDocument document_;
  std::int64_t nextId_ = 1;
};

}  // namespace platform
