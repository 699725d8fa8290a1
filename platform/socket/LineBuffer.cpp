#include "platform/socket/LineBuffer.h"

#include "platform/socket/LocalSocket.h"

#include <algorithm>
#include <cstring>

namespace platform {

LineBuffer::LineBuffer(std::size_t maxLineBytes)
    : maxLineBytes_(maxLineBytes), mostRoom_(maxLineBytes + ReadChunkBytes) {}

void LineBuffer::append(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  makeRoom(bytes.size());
  std::memcpy(bytes_.data() + end_, bytes.data(), bytes.size());
  end_ += bytes.size();
}

bool LineBuffer::receiveFrom(int fd) {
  makeRoom(ReadChunkBytes);
  const std::size_t room = bytes_.size() - end_;
  const ReceivedCount received = receiveInto(fd, std::span<char>(bytes_.data() + end_, room));
  end_ += received.count;
  isLastReadFull_ = received.count == room;
  return !received.isEnd;
}

// Doubling keeps the copies of a growing line few; a line the reader may still take needs
// no more room than its limit and one read.
void LineBuffer::makeRoom(std::size_t bytes) {
  moveToFront();
  if (bytes_.size() - end_ < bytes) {
    bytes_.resize(std::max(std::min(bytes_.size() * 2, mostRoom_), end_ + bytes));
  }
}

void LineBuffer::moveToFront() {
  if (start_ == 0) {
    return;
  }
  std::memmove(bytes_.data(), bytes_.data() + start_, end_ - start_);
  end_ -= start_;
  scanned_ -= start_;
  start_ = 0;
}

// Only room more than twice the need is given back, so that a line growing read by read is
// never copied back and forth.
void LineBuffer::shrinkRoom() {
  const std::size_t needed = end_ - start_ + ReadChunkBytes;
  if (bytes_.size() <= 2 * needed) {
    return;
  }
  moveToFront();
  std::vector<char> smaller(needed);
  std::memcpy(smaller.data(), bytes_.data(), end_);
  bytes_ = std::move(smaller);
}

std::optional<std::string_view> LineBuffer::takeLine() {
  std::optional<std::string_view> line = nextLine();
  if (!line) {
    shrinkRoom();
  }
  return line;
}

std::optional<std::string_view> LineBuffer::nextLine() {
  if (scanned_ == end_) {
    return std::nullopt;
  }
  const char* begin = bytes_.data();
  const auto* newline =
      static_cast<const char*>(std::memchr(begin + scanned_, '\n', end_ - scanned_));
  if (newline == nullptr) {
    scanned_ = end_;
    return std::nullopt;
  }
  const auto lineEnd = static_cast<std::size_t>(newline - begin);
  if (lineEnd - start_ > maxLineBytes_) {
    scanned_ = lineEnd;
    return std::nullopt;
  }
  const std::string_view line(begin + start_, lineEnd - start_);
  start_ = lineEnd + 1;
  scanned_ = start_;
  return line;
}

bool LineBuffer::isOverlong() const {
  const std::string_view rest(bytes_.data() + scanned_, end_ - scanned_);
  const std::size_t newline = rest.find('\n');
  const std::size_t lineEnd = newline == std::string_view::npos ? end_ : scanned_ + newline;
  return lineEnd - start_ > maxLineBytes_;
}

}  // namespace platform
