/*
 * Relays one client's connection to a server on a background thread and records the lines that
 * pass. relay waits on both sockets and on a stop pipe, passOn forwards bytes and cuts them into
 * lines, and keep stores each line under the mutex and wakes whoever waits in linesOnce. The
 * destructor ends the thread through the pipe.
 */
#include "tests/support/socket/ConnectionTap.h"

#include "platform/socket/LocalSocket.h"

#include <poll.h>
#include <unistd.h>

#include <initializer_list>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace platformtest {

namespace {

constexpr std::size_t ReadBytes = 64 * 1024;

// Waits until one of the fds is readable or has ended, and says which are.
std::vector<bool> waitReadable(std::initializer_list<int> fds) {
  std::vector<pollfd> polled;
  for (int fd : fds) polled.push_back({fd, POLLIN, 0});
  // poll returns -1 when a signal interrupts it, so the wait is simply started again.
  while (::poll(polled.data(), polled.size(), -1) < 0) {
  }
  std::vector<bool> ready;
  // Any event counts, not only POLLIN, since a hang-up or an error must also wake the reader,
  // whose next read then finds the end.
  for (const pollfd& fd : polled) ready.push_back(fd.revents != 0);
  return ready;
}

}  // namespace

ConnectionTap::ConnectionTap(const std::string& listenPath, std::string serverPath)
    : listening_(platform::listenLocal(listenPath)), serverPath_(std::move(serverPath)) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe for the tap");
  stop_ = platform::UniqueFd(pipeFds[0]);
  stopWrite_ = platform::UniqueFd(pipeFds[1]);
  // Started last, because relay uses the pipe and the listening socket from its first step.
  thread_ = std::thread([this] { relay(); });
}

ConnectionTap::~ConnectionTap() {
  const char byte = 1;
  // The byte makes the pipe readable and so ends a poll that has no timeout; the join must follow
  // before the members the thread uses are destroyed.
  [[maybe_unused]] const ssize_t written = ::write(stopWrite_.get(), &byte, 1);
  thread_.join();
}

void ConnectionTap::relay() {
  platform::UniqueFd client;
  while (!client.isOpen()) {
    // Stop is checked before anything else, so the tap can be destroyed even if no client ever
    // came.
    if (waitReadable({stop_.get(), listening_.get()})[0]) return;
    if (auto accepted = platform::acceptLocal(listening_.get()).socket) {
      client = std::move(*accepted);
    }
  }
  const platform::UniqueFd server = platform::connectLocal(serverPath_);
  for (;;) {
    const std::vector<bool> ready = waitReadable({stop_.get(), client.get(), server.get()});
    if (ready[0]) return;
    // Only the client's end leaves a mark; when the server ends, the relay just stops.
    if (ready[1] && !passOn(client.get(), server.get(), true)) return keep(true, ClosedMark);
    if (ready[2] && !passOn(server.get(), client.get(), false)) return;
  }
}

bool ConnectionTap::passOn(int from, int to, bool isClientSide) {
  platform::ReadResult read;
  try {
    read = platform::receiveSome(from, ReadBytes);
  } catch (const std::system_error&) {
    return false;
  }
  if (read.isEnd) return false;
  // Bytes go on before they are cut into lines, so a line that linesOnce shows has already been
  // sent to the other side.
  platform::sendAll(to, read.bytes);
  std::string& partial = partial_[isClientSide ? 1 : 0];
  partial += read.bytes;
  // A read may hold several lines or part of one: "ab\ncd" keeps "ab" and leaves "cd" until its
  // newline arrives. A rest that never gets one is not recorded.
  for (std::size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
    keep(isClientSide, partial.substr(0, end));
    partial.erase(0, end + 1);
  }
  return true;
}

void ConnectionTap::keep(bool isFromClient, std::string line) {
  {
    const std::lock_guard lock(mutex_);
    lines_.push_back({isFromClient, std::move(line)});
  }
  // Notified after the lock is released, so that a woken waiter can take the mutex at once.
  changed_.notify_all();
}

}  // namespace platformtest
