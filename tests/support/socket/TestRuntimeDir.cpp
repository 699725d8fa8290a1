/*
 * Points XDG_RUNTIME_DIR at a new temporary directory for the object's lifetime. The variable is
 * shared by the whole process, so objects that overlap must be destroyed in reverse order.
 */
#include "tests/support/socket/TestRuntimeDir.h"

#include "platform/socket/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace platformtest {

TestRuntimeDir::TestRuntimeDir() {
  std::string pattern = std::filesystem::temp_directory_path() / "kestrow-rt-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  base_ = pattern;
  if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
    saved_ = old;
    // Tells a variable that was set but empty from one that was not set, which the destructor must
    // unset.
    hadSaved_ = true;
  }
  ::setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
}

TestRuntimeDir::~TestRuntimeDir() {
  if (hadSaved_) {
    ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  // With an error code, remove_all reports a failed deletion without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(base_, ignored);
}

std::string TestRuntimeDir::folder() const { return platform::runtimeFolderPath(::geteuid()); }

std::string TestRuntimeDir::makeFolder(unsigned mode) const {
  // The chmod applies the mode even when the folder already exists, and the umask does not alter
  // it.
  const std::string path = folder();
  ::mkdir(path.c_str(), 0700);
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
  return path;
}

}  // namespace platformtest
