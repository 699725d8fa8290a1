#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace benchsupport {

// The floor under a call to a local COM server: a request sent through a named pipe to another
// process, which answers each with a reply of its own size. The other process is `program`
// started with `EchoSwitch`, the pipe's name and the reply's size, which runs answerRequests.
class NamedPipePingPong {
 public:
  NamedPipePingPong(const std::wstring& program, std::size_t requestBytes, std::size_t replyBytes);
  NamedPipePingPong(const NamedPipePingPong&) = delete;
  NamedPipePingPong& operator=(const NamedPipePingPong&) = delete;
  // Closes the pipe, which ends the other process, and waits for it.
  ~NamedPipePingPong();

  // Sends the request and waits for the whole reply. Throws std::system_error.
  void roundTrip();

 private:
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  HANDLE echo_ = nullptr;
  std::vector<char> request_;
  std::vector<char> reply_;
};

constexpr std::string_view EchoSwitch = "--echo";

// The other end: answers every request on the pipe `pipeName` with `replyBytes` bytes until the
// pipe is closed. Returns the exit code: 0, or 1 when the pipe cannot be opened.
int answerRequests(std::string_view pipeName, std::size_t replyBytes);

}  // namespace benchsupport
