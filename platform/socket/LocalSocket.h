#pragma once

#include "platform/socket/UniqueFd.h"

#include <sys/types.h>

#include <chrono>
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

// What one accept brought: a connection, nothing waiting (neither set), or the errno of a
// failure. A failure is returned, not thrown: it is to be expected when descriptors run out,
// when even a sanitizer cannot check a thrown exception's type.
struct AcceptResult {
  std::optional<UniqueFd> socket;
  int error = 0;
};

// The next pending connection, non-blocking.
AcceptResult acceptLocal(int listeningFd);

// The user id of the process that connected, as the kernel recorded it.
std::optional<uid_t> peerUid(int fd);

// Writes all of `bytes`, waiting while a non-blocking socket is full. Never raises SIGPIPE.
void sendAll(int fd, std::string_view bytes);

// Writes what the socket takes of `bytes` without waiting; how many bytes it took, 0 when it
// is full. Never raises SIGPIPE.
std::size_t sendSome(int fd, std::string_view bytes);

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

// Polls `fd` without sleeping for up to `spin`, until it has bytes to read or its peer ended:
// a reply that comes within that time then costs no wake-up of a sleeping thread.
void spinUntilReadable(int fd, std::chrono::nanoseconds spin);

}  // namespace platform
