#include "bench/windows/StandinRegistration.h"

#include "bench/windows/ChildProcess.h"

#include <stdexcept>

namespace benchsupport {

std::wstring standinProgram() {
  const std::string path = KESTROW_STANDIN_EXE;
  return std::wstring(path.begin(), path.end());
}

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

StandinRegistration::StandinRegistration() {
  if (runToEnd(quoted(standinProgram()) + L" /regserver") != 0) {
    throw std::runtime_error("jed-standin.exe /regserver failed");
  }
}

StandinRegistration::~StandinRegistration() {
  runToEnd(quoted(standinProgram()) + L" /unregserver");
}

}  // namespace benchsupport
