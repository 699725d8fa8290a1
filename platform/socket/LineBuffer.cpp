#include "platform/socket/LineBuffer.h"

#include "platform/socket/LocalSocket.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// What one read asks the socket for at least.
constexpr std::size_t ReadChunkBytes = 64 * 1024;

}  // namespace

LineBuffer::LineBuffer(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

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

void LineBuffer::makeRoom(std::size_t bytes) {
  if (start_ != 0) {
    std::memmove(bytes_.data(), bytes_.data() + start_, end_ - start_);
    end_ -= start_;
    scanned_ -= start_;
    start_ = 0;
  }
  if (bytes_.size() - end_ < bytes) {
    bytes_.resize(std::max(bytes_.size() * 2, end_ + bytes));
  }
}

std::optional<std::string_view> LineBuffer::takeLine() {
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
