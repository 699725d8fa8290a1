#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Gathers bytes as they arrive and hands out whole lines, refusing any longer than the limit.
class LineBuffer {
 public:
  explicit LineBuffer(std::size_t maxLineBytes);

  void append(std::string_view bytes);
  // The next whole line without its '\n'; nothing while it is still incomplete or overlong.
  std::optional<std::string> takeLine();
  // The next line, whole or not, is longer than the limit: the stream cannot be read on.
  bool isOverlong() const;
  // Bytes of a line that has not ended yet.
  bool hasPartialLine() const { return start_ < bytes_.size(); }

 private:
  std::size_t maxLineBytes_;
  std::string bytes_;
  std::size_t start_ = 0;
  // Where the search for the next '\n' goes on, so that a long line is scanned once.
  std::size_t scanned_ = 0;
};

}  // namespace platform
