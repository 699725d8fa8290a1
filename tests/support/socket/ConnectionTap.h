#pragma once

#include "platform/socket/UniqueFd.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platformtest {

// Stands between one client and a real server: listens at `listenPath`, and passes the bytes of
// the one connection it takes through to the server at `serverPath` and back, as they come.
// It keeps each line either side sent, in the order it passed them on, and the mark ClosedMark
// once the client has closed: what the server is shown, and what it answered.
class ConnectionTap {
 public:
  static constexpr const char* ClosedMark = "(closed)";

  struct Line {
    bool isFromClient = false;
    std::string text;
  };

  ConnectionTap(const std::string& listenPath, std::string serverPath);
  ConnectionTap(const ConnectionTap&) = delete;
  ConnectionTap& operator=(const ConnectionTap&) = delete;
  ~ConnectionTap();

  // The lines so far, once `isComplete` holds for them or the wait has passed.
  template <class Predicate>
  std::vector<Line> linesOnce(Predicate isComplete, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return isComplete(lines_); });
    return lines_;
  }

 private:
  void relay();
  // False once the side has closed.
  bool passOn(int from, int to, bool isClientSide);
  void keep(bool isFromClient, std::string line);

  platform::UniqueFd listening_;
  std::string serverPath_;
  platform::UniqueFd stop_;
  platform::UniqueFd stopWrite_;
  // The unended line of each side: the server's, the client's.
  std::string partial_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
  std::thread thread_;
};

}  // namespace platformtest
