/*
 * Sends a fixed request over a message-mode named pipe to a child process and blocks for its
 * reply. The constructor creates the pipe, starts the child and waits for the connection, so
 * roundTrip can follow at once. The child's side is answerRequests, which reads and writes in turn
 * until either call fails.
 */
#include "bench/windows/NamedPipePingPong.h"

#include "bench/windows/ChildProcess.h"
#include "platform/windows/WideText.h"

#include <string>
#include <system_error>

namespace benchsupport {
namespace {

constexpr DWORD PipeBufferBytes = 64 * 1024;
constexpr DWORD EchoDeadlineMs = 10'000;

[[noreturn]] void throwLastError(const char* what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// The process id keeps benchmark processes running side by side apart. Within one process the name
// never changes, and the pipe allows one instance, so two of these objects cannot be open
// together.
std::wstring pipeName() {
  return L"\\\\.\\pipe\\kestrow-bench-" + std::to_wstring(::GetCurrentProcessId());
}

bool writeMessage(HANDLE pipe, const std::vector<char>& message) {
  DWORD written = 0;
  return ::WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), &written, nullptr) != 0;
}

// A message-mode pipe hands over a whole message per read while the buffer holds it.
bool readMessage(HANDLE pipe, std::vector<char>& buffer) {
  DWORD read = 0;
  return ::ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) != 0;
}


}  // namespace

NamedPipePingPong::NamedPipePingPong(const std::wstring& program, std::size_t requestBytes,
                                     std::size_t replyBytes)
    : request_(requestBytes, 'q'), reply_(replyBytes) {
  const std::wstring name = pipeName();
  // The pipe has to exist before the child starts, because the child tries to open it just once.
  pipe_ = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                             PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                             PipeBufferBytes, PipeBufferBytes, 0, nullptr);
  if (pipe_ == INVALID_HANDLE_VALUE) throwLastError("CreateNamedPipeW");
  echo_ = startProcess(L"\"" + program + L"\" " + platform::toWide(EchoSwitch) + L" " + name + L" " +
                       std::to_wstring(replyBytes));
  // The child may open the pipe before this call is reached; ERROR_PIPE_CONNECTED then means the
  // connection is already made.
  if (!::ConnectNamedPipe(pipe_, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
    throwLastError("ConnectNamedPipe");
  }
}

// Closing comes before waiting, since the closed pipe is what makes the child's blocked read fail;
// the wait gives up after ten seconds.
NamedPipePingPong::~NamedPipePingPong() {
  ::CloseHandle(pipe_);
  if (echo_ == nullptr) return;
  ::WaitForSingleObject(echo_, EchoDeadlineMs);
  ::CloseHandle(echo_);
}

void NamedPipePingPong::roundTrip() {
  if (!writeMessage(pipe_, request_)) throwLastError("WriteFile");
  if (!readMessage(pipe_, reply_)) throwLastError("ReadFile");
}

int answerRequests(std::string_view pipeName, std::size_t replyBytes) {
  const std::wstring name = platform::toWide(pipeName);
  const HANDLE pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return 1;
  // A client handle starts out reading bytes, even on a message-type pipe.
  DWORD mode = PIPE_READMODE_MESSAGE;
  ::SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
  // A longer message makes ReadFile fail with ERROR_MORE_DATA, so a request above 65536 bytes ends
  // the loop.
  std::vector<char> request(PipeBufferBytes);
  const std::vector<char> reply(replyBytes, 'r');
  bool isOpen = true;
  while (isOpen) isOpen = readMessage(pipe, request) && writeMessage(pipe, reply);
  ::CloseHandle(pipe);
  return 0;
}

}  // namespace benchsupport
