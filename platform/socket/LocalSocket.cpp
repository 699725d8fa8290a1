/*
 * Wraps the system calls for Unix-domain stream sockets, retrying connect, poll, accept, send and
 * recv when a signal interrupts them. A server goes from listenLocal to acceptLocal and may ask
 * peerUid who connected; a client starts with connectLocal. Both then send and receive on the
 * descriptor, where a full or empty non-blocking socket is an ordinary outcome rather than an
 * error.
 */
#include "platform/socket/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

constexpr int ListenBacklog = 16;

// Has to come right after the failed call, before anything else can change errno.
[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal length is refused too, since the terminating zero needs a byte: with the 108 bytes of
  // Linux the longest path is 107.
  if (path.size() >= sizeof address.sun_path) {
    throw std::system_error(ENAMETOOLONG, std::generic_category(), "socket path");
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

UniqueFd newSocket(int flags) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
  if (!fd.isOpen()) {
    throwErrno("socket");
  }
  return fd;
}

void waitWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  // Waits without a time limit. It also returns when the peer hangs up, and the next send then
  // reports that.
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) {
      throwErrno("poll");
    }
  }
}

}  // namespace

UniqueFd connectLocal(const std::string& path) {
  const sockaddr_un address = addressOf(path);
  UniqueFd fd = newSocket(0);
  while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINTR) {
      throwErrno("connect");
    }
  }
  return fd;
}

UniqueFd listenLocal(const std::string& path) {
  const sockaddr_un address = addressOf(path);
  UniqueFd fd = newSocket(SOCK_NONBLOCK);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throwErrno("bind");
  }
  if (::listen(fd.get(), ListenBacklog) != 0) {
    throwErrno("listen");
  }
  return fd;
}

AcceptResult acceptLocal(int listeningFd) {
  for (;;) {
    // Linux does not pass the listener's non-blocking flag on to accepted sockets, so it is asked
    // for here again.
    UniqueFd fd(::accept4(listeningFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (fd.isOpen()) {
      return {std::move(fd), 0};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return {};
    }
    // A peer that gave up before we took it costs only its own connection.
    if (errno != EINTR && errno != ECONNABORTED) {
      return {std::nullopt, errno};
    }
  }
}

std::optional<uid_t> peerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return std::nullopt;
  }
  return credentials.uid;
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      // A send may take only part: of 100 bytes with 60 taken, the loop goes on with the last 40.
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      waitWritable(fd);
      continue;
    }
    if (errno != EINTR) {
      throwErrno("send");
    }
  }
}

std::size_t sendSome(int fd, std::string_view bytes) {
  for (;;) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      return static_cast<std::size_t>(sent);
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return 0;
    }
    if (errno != EINTR) {
      throwErrno("send");
    }
  }
}

ReadResult receiveSome(int fd, std::size_t maxBytes) {
  std::string bytes(maxBytes, '\0');
  const ReceivedCount received = receiveInto(fd, bytes);
  bytes.resize(received.count);
  return {std::move(bytes), received.isEnd};
}

ReceivedCount receiveInto(int fd, std::span<char> room) {
  for (;;) {
    const ssize_t received = ::recv(fd, room.data(), room.size(), 0);
    if (received > 0) {
      return {static_cast<std::size_t>(received), false};
    }
    // Zero means the peer's end only when room is not empty, so callers must offer at least one
    // byte.
    if (received == 0) {
      return {0, true};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return {};
    }
    if (errno != EINTR) {
      throwErrno("recv");
    }
  }
}

void spinUntilReadable(int fd, std::chrono::nanoseconds spin) {
  const auto deadline = std::chrono::steady_clock::now() + spin;
  char byte = 0;
  do {
    // Peeking leaves the byte for the real receive. The peer's end, a 0, stops the spin as well,
    // and so does a real error, which is not thrown here. One probe is made even when spin is
    // zero.
    if (::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0 ||
        (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      return;
    }
  } while (std::chrono::steady_clock::now() < deadline);
}

}  // namespace platform
