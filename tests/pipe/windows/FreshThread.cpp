#include "tests/pipe/FreshThread.h"

#include <windows.h>

#include <stdexcept>

namespace pipetest {
namespace {

DWORD WINAPI runWork(LPVOID work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

}  // namespace

// The C runtime's and the thread library's thread starts reset the x87 unit; a bare
// CreateThread does not, as the threads of other programs that call us do not.
void runOnAFreshThread(const std::function<void()>& work) {
  HANDLE thread = ::CreateThread(nullptr, 0, &runWork,
                                 const_cast<std::function<void()>*>(&work), 0, nullptr);
  if (thread == nullptr) throw std::runtime_error("CreateThread failed");
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}

}  // namespace pipetest
