#pragma once

#include "platform/socket/UniqueFd.h"
#include "platform/Variant.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The server cannot start: an unsafe runtime folder, a live server of the ProgID, no socket.
class AutomationServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Told when a connection comes and goes, so that an event loop can watch its fd.
class ConnectionObserver {
 public:
  virtual ~ConnectionObserver() = default;
  virtual void connectionOpened(int fd) = 0;
  // Called while the fd is still open, just before it is closed.
  virtual void connectionClosing(int fd) = 0;
};

// Serves one root object as handle 0 of every connection on `<runtime folder>/<progId>`.
// It owns no thread: either run() drives it until stop(), or an outside event loop watches
// listeningFd() and each connection's fd and calls acceptConnections() and serveConnection()
// when they are readable. A reply is written in full before the next request is read.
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
  int listeningFd() const { return listening_.get(); }
  std::vector<int> connectionFds() const;
  void setObserver(ConnectionObserver* observer) { observer_ = observer; }

  // Takes every pending connection; closes those of other users without a word.
  void acceptConnections();
  // Reads what the peer sent and answers each whole request; an unknown fd is ignored.
  void serveConnection(int fd);

  // Waits up to `timeoutMs` (-1: without end) and handles what became ready. False when it
  // took a stop() instead.
  bool pollOnce(int timeoutMs);
  void run();
  // Makes run() and pollOnce() return. Safe from another thread and from a signal handler.
  void stop() noexcept;

 private:
  struct Connection;

  void closeConnection(int fd);
  void drainWake();

  ObjectRef root_;
  uid_t user_;
  std::string socketPath_;
  UniqueFd listening_;
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  UniqueFd wakeRead_;
  UniqueFd wakeWrite_;
  ConnectionObserver* observer_ = nullptr;
  std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace platform
