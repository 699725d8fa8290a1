#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Gathers bytes as they arrive and hands out whole lines, refusing any longer than the limit.
// It reads from a socket straight into its own room, kept from read to read, and hands lines
// out as views of it, so a line costs no allocation and no copy. Read from a socket, its room
// never passes one line of the limit plus one read, and once a long line is taken it shrinks
// back to what the bytes still held need: a peer that sent a long line holds no more than any.
class LineBuffer {
 public:
  // What one read asks the socket for at least.
  static constexpr std::size_t ReadChunkBytes = 64 * 1024;

  explicit LineBuffer(std::size_t maxLineBytes);

  void append(std::string_view bytes);
  // One read of what the socket `fd` has, waiting on a blocking one; false at the peer's
  // orderly end. Throws std::system_error on a reset or other failure.
  bool receiveFrom(int fd);
  // The next whole line without its '\n', valid until the next take, append or receive;
  // nothing while it is still incomplete or overlong.
  std::optional<std::string_view> takeLine();
  // The next line, whole or not, is longer than the limit: the stream cannot be read on.
  bool isOverlong() const;
  // The last receive took as many bytes as there was room for, so the socket may hold more.
  bool filledLastRead() const { return isLastReadFull_; }
  // Bytes of a line that has not ended yet.
  bool hasPartialLine() const { return start_ < end_; }
  // The bytes the buffer holds room for.
  std::size_t roomBytes() const { return bytes_.size(); }

 private:
  // Moves the bytes not yet taken to the front and makes room for at least `bytes` more.
  void makeRoom(std::size_t bytes);
  // Gives back room beyond twice what the bytes held and one more read need.
  void shrinkRoom();
  void moveToFront();
  std::optional<std::string_view> nextLine();

  std::size_t maxLineBytes_;
  std::size_t mostRoom_;
  std::vector<char> bytes_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  // Where the search for the next '\n' goes on, so that a long line is scanned once.
  std::size_t scanned_ = 0;
  bool isLastReadFull_ = false;
};

}  // namespace platform
