#include "platform/socket/AutomationServer.h"

#include "platform/socket/LineBuffer.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/RequestReader.h"
#include "platform/socket/RuntimeFolder.h"
#include "platform/socket/WireCodec.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view NotPlainNameText = "The ProgID is not a plain name: ";
constexpr std::string_view AlreadyRunningText = "A server of this ProgID is already running: ";
constexpr std::string_view InTheWayText = "Something other than a socket is in the way: ";
constexpr std::string_view CannotCheckText = "The socket in the way cannot be checked: ";
constexpr std::string_view CannotListenText = "The server cannot listen on its socket: ";

[[noreturn]] void refuse(std::string_view text, std::string_view subject,
                         const std::string& detail = {}) {
  throw AutomationServerError(std::string(text) + std::string(subject) +
                              (detail.empty() ? "" : " (" + detail + ")"));
}

// A socket left by a server that is gone is replaced; one that still answers is not.
void clearStaleSocket(const std::string& path, std::string_view progId) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return;
  }
  if (!S_ISSOCK(status.st_mode)) {
    refuse(InTheWayText, path);
  }
  try {
    connectLocal(path);
  } catch (const std::system_error& error) {
    if (error.code().value() != ECONNREFUSED) {
      refuse(CannotCheckText, path, error.code().message());
    }
    ::unlink(path.c_str());
    return;
  }
  refuse(AlreadyRunningText, progId);
}

std::string preparedSocketPath(std::string_view progId, uid_t user) {
  if (!isPlainName(progId)) {
    refuse(NotPlainNameText, progId);
  }
  const std::string folder = runtimeFolderPath(user);
  try {
    ensureRuntimeFolder(folder, user);
  } catch (const RuntimeFolderError& error) {
    throw AutomationServerError(error.what());
  }
  std::string path = folder + "/" + std::string(progId);
  clearStaleSocket(path, progId);
  return path;
}

UniqueFd listenOn(const std::string& path) {
  try {
    return listenLocal(path);
  } catch (const std::system_error& error) {
    refuse(CannotListenText, path, error.code().message());
  }
}

}  // namespace

struct AutomationServer::Connection {
  Connection(UniqueFd socket, ObjectRef root)
      : fd(std::move(socket)), received(MaxLineBytes), reader(std::move(root)) {}

  UniqueFd fd;
  LineBuffer received;
  RequestReader reader;
};

AutomationServer::AutomationServer(std::string_view progId, ObjectRef root)
    : AutomationServer(progId, std::move(root), ::geteuid()) {}

AutomationServer::AutomationServer(std::string_view progId, ObjectRef root, uid_t user)
    : root_(std::move(root)),
      user_(user),
      socketPath_(preparedSocketPath(progId, user)),
      listening_(listenOn(socketPath_)) {
  struct stat status {};
  if (::stat(socketPath_.c_str(), &status) == 0) {
    socketDevice_ = status.st_dev;
    socketInode_ = status.st_ino;
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    ::unlink(socketPath_.c_str());
    refuse(CannotListenText, socketPath_, std::generic_category().message(error));
  }
  wakeRead_ = UniqueFd(wake[0]);
  wakeWrite_ = UniqueFd(wake[1]);
}

AutomationServer::~AutomationServer() {
  while (!connections_.empty()) {
    closeConnection(connections_.begin()->first);
  }
  struct stat status {};
  if (::lstat(socketPath_.c_str(), &status) == 0 && status.st_dev == socketDevice_ &&
      status.st_ino == socketInode_) {
    ::unlink(socketPath_.c_str());
  }
}

std::vector<int> AutomationServer::connectionFds() const {
  std::vector<int> fds;
  for (const auto& [fd, connection] : connections_) {
    fds.push_back(fd);
  }
  return fds;
}

void AutomationServer::acceptConnections() {
  while (auto socket = acceptLocal(listening_.get())) {
    if (peerUid(socket->get()) != user_) {
      continue;
    }
    const int fd = socket->get();
    connections_.emplace(fd, std::make_unique<Connection>(std::move(*socket), root_));
    if (observer_ != nullptr) {
      observer_->connectionOpened(fd);
    }
  }
}

void AutomationServer::serveConnection(int fd) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) {
    return;
  }
  Connection& connection = *found->second;
  try {
    if (!connection.received.receiveFrom(fd)) {
      closeConnection(fd);
      return;
    }
    while (auto line = connection.received.takeLine()) {
      RequestOutcome outcome = connection.reader.read(*line);
      sendAll(fd, outcome.reply);
      if (outcome.isClosing) {
        closeConnection(fd);
        return;
      }
    }
  } catch (const std::system_error&) {
    closeConnection(fd);
    return;
  }
  if (connection.received.isOverlong()) {
    closeConnection(fd);
  }
}

bool AutomationServer::pollOnce(int timeoutMs) {
  std::vector<pollfd> watched{{wakeRead_.get(), POLLIN, 0}, {listening_.get(), POLLIN, 0}};
  for (const auto& [fd, connection] : connections_) {
    watched.push_back({fd, POLLIN, 0});
  }
  if (::poll(watched.data(), watched.size(), timeoutMs) <= 0) {
    return true;
  }
  if (watched[0].revents != 0) {
    drainWake();
    return false;
  }
  if (watched[1].revents != 0) {
    acceptConnections();
  }
  for (std::size_t index = 2; index < watched.size(); ++index) {
    if (watched[index].revents != 0) {
      serveConnection(watched[index].fd);
    }
  }
  return true;
}

void AutomationServer::run() {
  while (pollOnce(-1)) {
  }
}

void AutomationServer::stop() noexcept {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite_.get(), &byte, 1);
}

void AutomationServer::closeConnection(int fd) {
  if (observer_ != nullptr) {
    observer_->connectionClosing(fd);
  }
  connections_.erase(fd);
}

void AutomationServer::drainWake() {
  char bytes[64];
  while (::read(wakeRead_.get(), bytes, sizeof bytes) > 0) {
  }
}

}  // namespace platform
