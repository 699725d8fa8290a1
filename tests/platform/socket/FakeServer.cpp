/*
 * Plays a scripted peer on a local socket from a thread of its own. The constructor is already
 * listening when it starts that thread, so a client may connect as soon as the object exists. The
 * thread takes one client, then alternates between reading a line and sending the next script
 * entry. The list of lines is shared without a lock: the owner reads it after joining the thread.
 */
#include "tests/platform/socket/FakeServer.h"

#include "platform/socket/LineBuffer.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/WireCodec.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

namespace platformtest {

namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;

platform::UniqueFd acceptOne(int listeningFd) {
  pollfd entry{listeningFd, POLLIN, 0};
  ::poll(&entry, 1, -1);
  return std::move(*platform::acceptLocal(listeningFd).socket);
}

// Reads until a whole line is there; false when the client went first.
bool readLine(int fd, platform::LineBuffer& buffer, std::string& line) {
  for (;;) {
    if (auto taken = buffer.takeLine()) {
      line = *taken;
      return true;
    }
    pollfd entry{fd, POLLIN, 0};
    ::poll(&entry, 1, -1);
    platform::ReadResult read = platform::receiveSome(fd, ChunkBytes);
    if (read.isEnd) {
      return false;
    }
    buffer.append(read.bytes);
  }
}

}  // namespace

// The thread is the last member declared, so the socket, the script and the empty list exist
// before serve() uses them.
FakeServer::FakeServer(const std::string& path, std::vector<std::string> script)
    : listening_(platform::listenLocal(path)), script_(std::move(script)),
      thread_([this] { serve(); }) {}

FakeServer::~FakeServer() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

std::vector<std::string> FakeServer::receivedLines() {
  if (thread_.joinable()) {
    thread_.join();
  }
  return received_;
}

void FakeServer::serve() {
  const platform::UniqueFd connection = acceptOne(listening_.get());
  platform::LineBuffer buffer(platform::MaxLineBytes);
  try {
    for (const std::string& answer : script_) {
      std::string line;
      if (!readLine(connection.get(), buffer, line)) {
        return;
      }
      // Noted before the answer goes out, so the line counts even when sending throws.
      received_.push_back(line);
      platform::sendAll(connection.get(), answer);
    }
  } catch (const std::system_error&) {
    // The client may give up on a reply it cannot use while it is still being sent.
  }
}

}  // namespace platformtest
