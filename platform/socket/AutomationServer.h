#pragma once

#include "platform/socket/LocalSocket.h"
#include "platform/socket/ObjectTable.h"
#include "platform/socket/UniqueFd.h"
#include "platform/Variant.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The server cannot start: an unsafe runtime folder, a live server of the ProgID, no socket,
// a file limit that leaves no room for a connection.
class AutomationServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// At most this many connections are served at once; one more is refused (see
// AutomationProtocolNotes.md).
inline constexpr std::size_t MaxConnections = 256;
// Nor does it take a connection into one of its last file descriptors: saving a level, the
// window and the server's own retries need them.
inline constexpr int SpareDescriptors = 16;
// A connection whose replies not yet taken by its peer pass this many bytes is dropped.
inline constexpr std::size_t MaxUnsentBytes = 4 * 1024 * 1024;
// Nor do the replies not yet taken of all peers together pass this many: the peers that have
// taken none of theirs the longest are dropped first.
inline constexpr std::size_t MaxUnsentBytesInAll = 16 * 1024 * 1024;
// How long a loop leaves the listening socket alone after the kernel refused to hand out a
// connection (out of file descriptors, say), serving the open connections meanwhile.
inline constexpr std::chrono::milliseconds AcceptRetryDelay{100};

// What acceptConnections() met: the errno of a failure (0 for none) when the kernel would
// not hand out a connection. The loop then waits AcceptRetryDelay before it tries again.
// `isFirstFailure` tells the first failure after a success from its repeats, so that a loop
// can report it once.
struct AcceptOutcome {
  int error = 0;
  bool isFirstFailure = false;
};

// Serves one root object as handle 0 of every connection on `<runtime folder>/<progId>`.
// It owns no thread: either run() drives it until stop(), or an outside event loop watches
// readyFd() and calls pollOnce(0) when it is readable; a test may call acceptConnections()
// and serveConnection() itself. Nothing waits on a peer: a reply the socket cannot take at once is
// kept until it can. While the server lives it holds `<socket>.lock`, so that two servers
// starting at once cannot both take the socket.
class AutomationServer {
 public:
  // Accepts peers of this process's own user id. Throws AutomationServerError.
  AutomationServer(std::string_view progId, ObjectRef root);
  // Accepts only peers of `user`, whose runtime folder it uses.
  AutomationServer(std::string_view progId, ObjectRef root, uid_t user);
  AutomationServer(const AutomationServer&) = delete;
  AutomationServer& operator=(const AutomationServer&) = delete;
  // Closes every connection and removes the socket, unless another server has replaced it.
  ~AutomationServer();

  const std::string& socketPath() const { return socketPath_; }
  // Throws AutomationServerError when not even one connection could be taken, its descriptor
  // being one of the spare ones. A program calls it once it holds the descriptors it keeps, so
  // that it never says it serves and then refuses every peer as busy.
  void checkRoomForAConnection() const;
  std::vector<int> connectionFds() const;

  // Takes every pending connection; closes those of other users without a word, and refuses
  // those beyond MaxConnections or SpareDescriptors. Never throws for a failed accept: it
  // returns it.
  AcceptOutcome acceptConnections();
  // Takes pending connections with `accept` from now on instead of acceptLocal, so that a test
  // can make it fail.
  void setAcceptCall(std::function<AcceptResult(int listeningFd)> accept) {
    accept_ = std::move(accept);
  }
  // Goes on with a connection whose fd is ready for what it waits for: reads what the peer
  // sent and answers each whole request, or writes the replies it has not taken yet. An
  // unknown fd is ignored.
  void serveConnection(int fd);

  // Waits up to `timeoutMs` (-1: without end) and handles what became ready. False when it
  // took a stop() instead.
  bool pollOnce(int timeoutMs);
  // What the last pollOnce() found: how many fds were ready, and what its accepts met (no
  // error when it made none).
  struct PollOutcome {
    std::size_t readyCount = 0;
    AcceptOutcome accept;
  };
  const PollOutcome& lastPoll() const { return lastPoll_; }
  // Some connection is to be read again before the loop may wait: pollOnce(0) is due.
  bool hasReadsPending() const { return readAgainCount_ > 0; }
  // An fd readable whenever pollOnce() has something to do, for an outside loop to watch
  // instead of the listening fd and each connection's.
  int readyFd() const { return ready_.get(); }
  void run();
  // Makes run() and pollOnce() return. Safe from another thread and from a signal handler.
  void stop() noexcept;

 private:
  struct Connection;

  void serve(int fd, Connection& connection);
  // Serves a connection the loop's wait found ready for `events`.
  void serveReady(int fd, std::uint32_t events);
  void readAgain(Connection& connection);
  void serveReadAgain();
  // Each returns false when the connection must close.
  bool readRequests(int fd, Connection& connection);
  bool sendReply(int fd, Connection& connection, std::string_view reply);
  bool sendUnsent(int fd, Connection& connection);
  // Drops the peers that have taken none of their replies the longest until all untaken
  // replies are within MaxUnsentBytesInAll; false when the connection on `fd` is to go itself.
  bool keepUnsentInBound(int fd);
  void takeConnection(UniqueFd socket);
  [[noreturn]] void refuseToListen(int error) const;
  // epoll_ctl of `operation` for `fd` with `events`; false when the kernel refused it.
  bool watch(int operation, int fd, std::uint32_t events);
  // Leaves the listening socket out of the waits while accepting is paused.
  void watchListening();
  void closeConnection(int fd);
  void drainWake();
  // The poll timeout that also ends a pause of accepting in time.
  int timeoutWithRetry(int timeoutMs) const;

  ObjectRef root_;
  uid_t user_;
  std::string socketPath_;
  UniqueFd lock_;
  UniqueFd listening_;
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  UniqueFd wakeRead_;
  UniqueFd wakeWrite_;
  // The epoll set of the wake pipe, the listening socket and every connection.
  UniqueFd ready_;
  bool isListeningWatched_ = true;
  // Connections marked to be read again before the loop waits.
  std::size_t readAgainCount_ = 0;
  PollOutcome lastPoll_;
  int descriptorCeiling_;
  // The replies not yet taken of all connections.
  std::size_t unsentBytes_ = 0;
  // Counts every time a peer took replies or began to owe them, to order the connections by.
  std::uint64_t takeCount_ = 0;
  std::function<AcceptResult(int)> accept_ = acceptLocal;
  bool isAcceptFailing_ = false;
  std::chrono::steady_clock::time_point acceptRetryTime_;
  // Before the connections, which count in it until they go.
  HeldObjects heldObjects_{MaxHeldObjects};
  std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace platform
