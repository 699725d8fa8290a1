/*
 * Turns a byte stream into lines: blocks of bytes gather in pending_, and readLine cuts one line
 * off the front per call, so surplus bytes serve later calls.
 */
#include "tests/support/socket/LineReader.h"

#include <poll.h>
#include <unistd.h>

namespace standintest {

std::optional<std::string> LineReader::readLine(std::chrono::milliseconds wait) {
  // One deadline spans all the reads, so a peer that trickles bytes cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    const auto end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watched{fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    char bytes[4096];
    const ssize_t got = ::read(fd_, bytes, sizeof bytes);
    if (got <= 0) return std::nullopt;
    pending_.append(bytes, static_cast<std::size_t>(got));
  }
}

}  // namespace standintest
