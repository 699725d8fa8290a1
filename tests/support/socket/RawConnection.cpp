/*
 * Connects to a Unix-domain socket, sends raw bytes and reads replies through lines_, which
 * borrows fd_ and buffers what it reads. Because of that buffer, isClosedByPeer looks there before
 * it asks the socket.
 */
#include "tests/support/socket/RawConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace standintest {

RawConnection::RawConnection(const std::string& socketPath)
    : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)), lines_(fd_) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (fd_ < 0 ||
      ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    close();
    throw std::runtime_error("cannot connect to " + socketPath);
  }
}

RawConnection::~RawConnection() { close(); }

bool RawConnection::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE, which by
    // default ends the process.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> RawConnection::readLine(std::chrono::milliseconds wait) {
  return lines_.readLine(wait);
}

bool RawConnection::isClosedByPeer(std::chrono::milliseconds wait) {
  pollfd watched{fd_, POLLIN, 0};
  if (lines_.hasPending()) return false;
  if (::poll(&watched, 1, static_cast<int>(wait.count())) <= 0) return false;
  char byte = 0;
  return ::recv(fd_, &byte, 1, 0) <= 0;
}

void RawConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace standintest
