/*
 * Replaces a file in one step: the contents go to a temporary file beside it, which is flushed,
 * closed and renamed over the target, and then the folder is flushed. A failure before the rename
 * leaves the old file as it was, and TemporaryName removes the temporary one.
 */
#include "standin/AtomicFile.h"

#include "standin/SaveTemporaryName.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace standin {
namespace {

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  // Closing reports the write errors that some file systems hold back until then.
  void close(const std::string& what) {
    const int fd = fd_;
    // Cleared before closing, so that the destructor does not close the number again, even when
    // this throws; by then it could belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) throwErrno(what);
  }

 private:
  int fd_;
};

// Removes the temporary file unless it was renamed into place.
class TemporaryName {
 public:
  explicit TemporaryName(std::string name) : name_(std::move(name)) {}
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    if (!isKept_) ::unlink(name_.c_str());
  }

  const std::string& name() const { return name_; }
  void keep() { isKept_ = true; }

 private:
  std::string name_;
  bool isKept_ = false;
};

void writeAll(int fd, std::string_view contents, const std::string& what) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throwErrno(what);
    // write may take only part: if it takes 4 of 10 bytes, the loop goes on with the other 6.
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
}

void syncFolder(const std::filesystem::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) throwErrno(folder.string());
  if (::fsync(fd.get()) != 0) throwErrno(folder.string());
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, const ContentsSource& contents) {
  // mkstemp chooses the characters that stand as X.
  std::string pattern =
      file.string() + std::string(SaveTemporaryInfix) + std::string(SaveUniqueLength, 'X');
  // mkstemp puts the chosen name into pattern, which is why TemporaryName is made only afterwards.
  // The name extends the target's own path, so both lie in one folder, as rename needs them on one
  // file system.
  const int rawFd = ::mkstemp(pattern.data());
  if (rawFd < 0) throwErrno(pattern);
  TemporaryName temporary(pattern);
  // Declared after temporary and so destroyed first: on failure the file is closed, then unlinked.
  FileDescriptor fd(rawFd);
  contents([&](std::string_view piece) { writeAll(fd.get(), piece, temporary.name()); });
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(fd.get()) != 0) throwErrno(temporary.name());
  fd.close(temporary.name());
  if (::rename(temporary.name().c_str(), file.c_str()) != 0) throwErrno(file.string());
  temporary.keep();
  const std::filesystem::path folder = file.parent_path();
  // Flushing the folder makes the rename itself last through a crash; if this throws, the new file
  // is already in place. A bare file name has an empty parent, which stands for the current
  // folder.
  syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

}  // namespace standin
