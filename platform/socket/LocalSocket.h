#pragma once

#include "platform/socket/UniqueFd.h"

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Unix-domain stream sockets as both ends of the automation protocol use them. Failures are
// thrown as std::system_error carrying errno.
namespace platform {

// A blocking connection to the socket at `path`.
UniqueFd connectLocal(const std::string& path);

// A non-blocking listening socket bound to `path`, which must not exist.
UniqueFd listenLocal(const std::string& path);

// The next pending connection, non-blocking; nothing when none is waiting.
std::optional<UniqueFd> acceptLocal(int listeningFd);

// The user id of the process that connected, as the kernel recorded it.
std::optional<uid_t> peerUid(int fd);

// Writes all of `bytes`, waiting while a non-blocking socket is full. Never raises SIGPIPE.
void sendAll(int fd, std::string_view bytes);

// What one read brought: some bytes, the peer's orderly end, or nothing yet (non-blocking).
struct ReadResult {
  std::string bytes;
  bool isEnd = false;
};

// One read of at most `maxBytes`; waits on a blocking socket. Throws on a reset or other error.
ReadResult receiveSome(int fd, std::size_t maxBytes);

// The same into room the caller keeps: how many bytes came, or the peer's orderly end.
struct ReceivedCount {
  std::size_t count = 0;
  bool isEnd = false;
};
ReceivedCount receiveInto(int fd, std::span<char> room);

}  // namespace platform
