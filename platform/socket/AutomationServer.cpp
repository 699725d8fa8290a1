#include "platform/socket/AutomationServer.h"

#include "platform/AutomationError.h"
#include "platform/socket/LineBuffer.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/LockFile.h"
#include "platform/socket/RequestReader.h"
#include "platform/socket/RuntimeFolder.h"
#include "platform/socket/WireCodec.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <span>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view NotPlainNameText = "The ProgID is not a plain name: ";
constexpr std::string_view AlreadyRunningText = "A server of this ProgID is already running: ";
constexpr std::string_view InTheWayText = "Something other than a socket is in the way: ";
constexpr std::string_view CannotCheckText = "The socket in the way cannot be checked: ";
constexpr std::string_view CannotListenText = "The server cannot listen on its socket: ";
constexpr std::string_view CannotLockText = "The server cannot lock its socket: ";
constexpr std::string_view NoRoomText =
    "The limit of open files leaves no room for a single connection: ";
constexpr std::string_view AtLeastText = "the server needs at least ";
constexpr std::string_view BusyText = "The server is busy: it takes no more connections";
constexpr std::string_view LockSuffix = ".lock";
// How many ready fds one wait of pollOnce() takes; the rest come with the next wait.
constexpr int ReadyBatch = 64;
constexpr std::uint32_t ConnectionEvents = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;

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

std::string socketPathIn(std::string_view progId, uid_t user) {
  if (!isPlainName(progId)) {
    refuse(NotPlainNameText, progId);
  }
  const std::string folder = runtimeFolderPath(user);
  try {
    ensureRuntimeFolder(folder, user);
  } catch (const RuntimeFolderError& error) {
    throw AutomationServerError(error.what());
  }
  return folder + "/" + std::string(progId);
}

// Only the holder of the lock may replace the socket, so that of two servers starting at once
// one cannot unlink the socket the other has just bound.
UniqueFd lockFor(const std::string& socketPath, std::string_view progId) {
  const std::string path = socketPath + std::string(LockSuffix);
  std::optional<UniqueFd> lock;
  try {
    lock = tryLockFile(path);
  } catch (const std::system_error& error) {
    refuse(CannotLockText, path, error.code().message());
  }
  if (!lock) {
    refuse(AlreadyRunningText, progId);
  }
  return std::move(*lock);
}

UniqueFd listenOn(const std::string& path, std::string_view progId) {
  clearStaleSocket(path, progId);
  try {
    return listenLocal(path);
  } catch (const std::system_error& error) {
    refuse(CannotListenText, path, error.code().message());
  }
}

// Sent to a peer the server has no room for before it is closed: it has no request to answer.
std::string refusalLine() {
  const nlohmann::json refusal = {
      {"error", {{"code", status::Exception}, {"description", BusyText}}}};
  return refusal.dump() + "\n";
}

// The lowest fd that leaves fewer than SpareDescriptors free: the kernel hands out the lowest
// free one, so an fd at or above it means all below are taken.
int descriptorCeiling() {
  rlimit limit{};
  constexpr auto Highest = static_cast<rlim_t>(std::numeric_limits<int>::max());
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= Highest) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(limit.rlim_cur) - SpareDescriptors;
}

void refuseConnection(int fd) {
  try {
    sendSome(fd, refusalLine());
  } catch (const std::system_error&) {
  }
}

}  // namespace

struct AutomationServer::Connection {
  Connection(UniqueFd socket, ObjectRef root, HeldObjects& held)
      : fd(std::move(socket)), received(MaxLineBytes), reader(std::move(root), held) {}

  std::size_t unsentBytes() const { return unsent.size() - unsentStart; }
  bool hasUnsent() const { return unsentBytes() > 0; }

  UniqueFd fd;
  LineBuffer received;
  RequestReader reader;
  // Replies the peer has not taken yet, from unsentStart on.
  std::string unsent;
  std::size_t unsentStart = 0;
  // When the peer last took some of its replies, or began to owe them: a count of such
  // events of all connections, so that the one that has taken nothing the longest is lowest.
  std::uint64_t lastTaken = 0;
  // The loop is to read again without waiting: bytes may be left that raise no new edge.
  bool isReadAgain = false;
};

AutomationServer::AutomationServer(std::string_view progId, ObjectRef root)
    : AutomationServer(progId, std::move(root), ::geteuid()) {}

AutomationServer::AutomationServer(std::string_view progId, ObjectRef root, uid_t user)
    : root_(std::move(root)),
      user_(user),
      socketPath_(socketPathIn(progId, user)),
      lock_(lockFor(socketPath_, progId)),
      listening_(listenOn(socketPath_, progId)),
      descriptorCeiling_(descriptorCeiling()) {
  struct stat status {};
  if (::stat(socketPath_.c_str(), &status) == 0) {
    socketDevice_ = status.st_dev;
    socketInode_ = status.st_ino;
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    refuseToListen(errno);
  }
  wakeRead_ = UniqueFd(wake[0]);
  wakeWrite_ = UniqueFd(wake[1]);
  ready_ = UniqueFd(::epoll_create1(EPOLL_CLOEXEC));
  if (!ready_.isOpen()) {
    refuseToListen(errno);
  }
  if (!watch(EPOLL_CTL_ADD, wakeRead_.get(), EPOLLIN) ||
      !watch(EPOLL_CTL_ADD, listening_.get(), EPOLLIN)) {
    refuseToListen(errno);
  }
}

void AutomationServer::refuseToListen(int error) const {
  ::unlink(socketPath_.c_str());
  refuse(CannotListenText, socketPath_, std::generic_category().message(error));
}

void AutomationServer::checkRoomForAConnection() const {
  const long long openFileLimit = static_cast<long long>(descriptorCeiling_) + SpareDescriptors;
  // The kernel hands out the lowest free descriptor, which a new connection would take.
  const int probe = ::fcntl(ready_.get(), F_DUPFD_CLOEXEC, 0);
  const long long nextConnectionFd = probe >= 0 ? probe : openFileLimit;
  if (probe >= 0) {
    ::close(probe);
  }
  if (nextConnectionFd < descriptorCeiling_) {
    return;
  }
  refuse(NoRoomText, std::to_string(openFileLimit),
         std::string(AtLeastText) + std::to_string(nextConnectionFd + SpareDescriptors + 1));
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

AcceptOutcome AutomationServer::acceptConnections() {
  for (;;) {
    AcceptResult accepted = accept_(listening_.get());
    if (accepted.error != 0) {
      const bool isFirstFailure = !isAcceptFailing_;
      isAcceptFailing_ = true;
      acceptRetryTime_ = std::chrono::steady_clock::now() + AcceptRetryDelay;
      return {accepted.error, isFirstFailure};
    }
    isAcceptFailing_ = false;
    if (!accepted.socket) {
      return {};
    }
    takeConnection(std::move(*accepted.socket));
  }
}

void AutomationServer::takeConnection(UniqueFd socket) {
  if (peerUid(socket.get()) != user_) {
    return;
  }
  if (connections_.size() >= MaxConnections || socket.get() >= descriptorCeiling_) {
    refuseConnection(socket.get());
    return;
  }
  const int fd = socket.get();
  // A connection the loop could not see would never be answered.
  if (!watch(EPOLL_CTL_ADD, fd, ConnectionEvents)) {
    return;
  }
  connections_.emplace(fd, std::make_unique<Connection>(std::move(socket), root_, heldObjects_));
}

void AutomationServer::serveConnection(int fd) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) {
    return;
  }
  serve(fd, *found->second);
}

void AutomationServer::serve(int fd, Connection& connection) {
  bool isOpen = false;
  try {
    isOpen = connection.hasUnsent() ? sendUnsent(fd, connection) : readRequests(fd, connection);
  } catch (const std::system_error&) {
  }
  if (!isOpen) {
    closeConnection(fd);
  }
}

bool AutomationServer::readRequests(int fd, Connection& connection) {
  if (!connection.received.receiveFrom(fd)) {
    return false;
  }
  while (auto line = connection.received.takeLine()) {
    RequestOutcome outcome = connection.reader.read(*line);
    if (!sendReply(fd, connection, outcome.reply) || outcome.isClosing) {
      return false;
    }
  }
  connection.reader.shrinkRoom();
  if (connection.received.isOverlong()) {
    return false;
  }
  if (!connection.hasUnsent() && connection.received.filledLastRead()) {
    readAgain(connection);
  }
  return true;
}

// Tries the write at once, so that a reply the socket takes whole is never copied.
bool AutomationServer::sendReply(int fd, Connection& connection, std::string_view reply) {
  if (!connection.hasUnsent()) {
    reply.remove_prefix(sendSome(fd, reply));
    connection.lastTaken = ++takeCount_;
  }
  connection.unsent.append(reply);
  unsentBytes_ += reply.size();
  return connection.unsentBytes() <= MaxUnsentBytes && keepUnsentInBound(fd);
}

// A peer that reads its replies, however long, keeps taking some of them, so it is never the
// one that has taken nothing the longest while a peer that reads none holds any.
bool AutomationServer::keepUnsentInBound(int fd) {
  while (unsentBytes_ > MaxUnsentBytesInAll) {
    int stalest = fd;
    std::uint64_t stalestTaken = connections_.at(fd)->lastTaken;
    for (const auto& [owing, connection] : connections_) {
      if (connection->hasUnsent() && connection->lastTaken < stalestTaken) {
        stalest = owing;
        stalestTaken = connection->lastTaken;
      }
    }
    if (stalest == fd) {
      return false;
    }
    closeConnection(stalest);
  }
  return true;
}

bool AutomationServer::sendUnsent(int fd, Connection& connection) {
  const std::string_view unsent = std::string_view(connection.unsent).substr(connection.unsentStart);
  const std::size_t sent = sendSome(fd, unsent);
  connection.unsentStart += sent;
  unsentBytes_ -= sent;
  if (sent > 0) {
    connection.lastTaken = ++takeCount_;
  }
  if (connection.hasUnsent()) {
    return true;
  }
  connection.unsent = std::string();
  connection.unsentStart = 0;
  // Requests that came while the replies waited raised no edge the loop would still see.
  readAgain(connection);
  return true;
}

void AutomationServer::readAgain(Connection& connection) {
  if (!connection.isReadAgain) {
    connection.isReadAgain = true;
    ++readAgainCount_;
  }
}

bool AutomationServer::watch(int operation, int fd, std::uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.fd = fd;
  return ::epoll_ctl(ready_.get(), operation, fd, &event) == 0;
}

// The kernel keeps the set of watched fds from wait to wait, so a wait costs one call however
// many connections there are, and the clock is read only while accepting is paused.
bool AutomationServer::pollOnce(int timeoutMs) {
  lastPoll_ = {};
  watchListening();
  std::array<epoll_event, ReadyBatch> ready;
  const int timeout = readAgainCount_ > 0 ? 0 : timeoutWithRetry(timeoutMs);
  const int count = ::epoll_wait(ready_.get(), ready.data(), ReadyBatch, timeout);
  const std::span<const epoll_event> events(ready.data(), static_cast<std::size_t>(std::max(count, 0)));
  lastPoll_.readyCount = events.size();
  const auto isStop = [this](const epoll_event& event) { return event.data.fd == wakeRead_.get(); };
  if (std::ranges::any_of(events, isStop)) {
    drainWake();
    return false;
  }
  for (const epoll_event& event : events) {
    if (event.data.fd == listening_.get()) {
      lastPoll_.accept = acceptConnections();
    } else {
      serveReady(event.data.fd, event.events);
    }
  }
  serveReadAgain();
  return true;
}

// Connections are watched edge-triggered for output too, so that the peer taking a reply wakes
// the loop as it would wake a thread blocked reading that socket: the loop's CPU is then awake
// when the next request comes, which on a machine whose idle CPUs sleep deeply is most of the
// round trip. Such a wake finds nothing to do.
void AutomationServer::serveReady(int fd, std::uint32_t events) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) {
    return;
  }
  Connection& connection = *found->second;
  const bool isOnlyOutputRoom = (events & ~std::uint32_t{EPOLLOUT}) == 0;
  if (isOnlyOutputRoom && !connection.hasUnsent()) {
    return;
  }
  serve(fd, connection);
}

void AutomationServer::serveReadAgain() {
  if (readAgainCount_ == 0) {
    return;
  }
  std::vector<int> fds;
  for (auto& [fd, connection] : connections_) {
    if (connection->isReadAgain) {
      connection->isReadAgain = false;
      fds.push_back(fd);
    }
  }
  readAgainCount_ = 0;
  for (const int fd : fds) {
    serveConnection(fd);
  }
}

void AutomationServer::watchListening() {
  const bool isAccepting =
      !isAcceptFailing_ || std::chrono::steady_clock::now() >= acceptRetryTime_;
  // A change the kernel refuses (for want of memory) is tried again on the next wait.
  if (isAccepting != isListeningWatched_ &&
      watch(EPOLL_CTL_MOD, listening_.get(), isAccepting ? std::uint32_t{EPOLLIN} : 0U)) {
    isListeningWatched_ = isAccepting;
  }
}

int AutomationServer::timeoutWithRetry(int timeoutMs) const {
  if (!isAcceptFailing_) {
    return timeoutMs;
  }
  const auto untilRetry = std::chrono::ceil<std::chrono::milliseconds>(
      acceptRetryTime_ - std::chrono::steady_clock::now());
  if (untilRetry.count() <= 0) {
    return timeoutMs;
  }
  const int retryMs = static_cast<int>(untilRetry.count());
  return timeoutMs < 0 ? retryMs : std::min(timeoutMs, retryMs);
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
  // Closing the fd drops it from the set as well; this only keeps the set exact meanwhile.
  watch(EPOLL_CTL_DEL, fd, 0);
  const auto found = connections_.find(fd);
  if (found == connections_.end()) {
    return;
  }
  if (found->second->isReadAgain) {
    --readAgainCount_;
  }
  unsentBytes_ -= found->second->unsentBytes();
  connections_.erase(found);
}

void AutomationServer::drainWake() {
  char bytes[64];
  while (::read(wakeRead_.get(), bytes, sizeof bytes) > 0) {
  }
}

}  // namespace platform
