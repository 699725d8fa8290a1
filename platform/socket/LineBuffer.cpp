#include "platform/socket/LineBuffer.h"

namespace platform {

LineBuffer::LineBuffer(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

void LineBuffer::append(std::string_view bytes) {
  bytes_.erase(0, start_);
  scanned_ -= start_;
  start_ = 0;
  bytes_.append(bytes);
}

std::optional<std::string> LineBuffer::takeLine() {
  const std::size_t end = bytes_.find('\n', scanned_);
  if (end == std::string::npos) {
    scanned_ = bytes_.size();
    return std::nullopt;
  }
  if (end - start_ > maxLineBytes_) {
    scanned_ = end;
    return std::nullopt;
  }
  std::string line = bytes_.substr(start_, end - start_);
  start_ = end + 1;
  scanned_ = start_;
  return line;
}

bool LineBuffer::isOverlong() const {
  const std::size_t end = bytes_.find('\n', scanned_);
  const std::size_t lineEnd = end == std::string::npos ? bytes_.size() : end;
  return lineEnd - start_ > maxLineBytes_;
}

}  // namespace platform
