/*
 * Takes a file lock without waiting, so that a lock held elsewhere comes back as an empty result
 * and not as an error.
 */
#include "platform/socket/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace platform {

std::optional<UniqueFd> tryLockFile(const std::string& path) {
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the lock.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.isOpen()) {
    throw std::system_error(errno, std::generic_category(), "open");
  }
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      return std::nullopt;
    }
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "flock");
    }
  }
  return fd;
}

}  // namespace platform
