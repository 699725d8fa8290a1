#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace standintest {

// Reads newline-ended lines from a pipe or socket that it does not own.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its newline; nothing at the end of the stream or after the wait.
  std::optional<std::string> readLine(std::chrono::milliseconds wait);
  bool hasPending() const { return !pending_.empty(); }

 private:
  int fd_;
  std::string pending_;
};

}  // namespace standintest
