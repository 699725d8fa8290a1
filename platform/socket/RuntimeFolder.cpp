/*
 * Works out the per-user folder that holds the sockets, checks it and makes it when needed.
 * checkRuntimeFolder() and ensureRuntimeFolder() both end in checkStatus(), so a folder just made
 * meets the same rules as one found. Refusals are thrown as RuntimeFolderError with the path in
 * the text, and failed system calls add the text of errno.
 */
#include "platform/socket/RuntimeFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr std::string_view FolderName = "automation";
constexpr std::string_view FallbackPrefix = "/tmp/automation-";

constexpr std::string_view CannotReadText = "The runtime folder cannot be read: ";
constexpr std::string_view CannotCreateText = "The runtime folder cannot be created: ";
constexpr std::string_view IsLinkText = "The runtime folder is a link: ";
constexpr std::string_view NotFolderText = "The runtime folder is no folder: ";
constexpr std::string_view ForeignOwnerText = "The runtime folder belongs to another user: ";
constexpr std::string_view OpenAccessText = "The runtime folder is open to group or others: ";

[[noreturn]] void refuse(std::string_view text, const std::string& path) {
  throw RuntimeFolderError(std::string(text) + path);
}

[[noreturn]] void refuseWithErrno(std::string_view text, const std::string& path, int error) {
  throw RuntimeFolderError(std::string(text) + path + " (" + std::strerror(error) + ")");
}

void checkStatus(const struct stat& status, const std::string& path, uid_t user) {
  // The link test comes first: a link is no folder either, and would otherwise be reported as
  // such.
  if (S_ISLNK(status.st_mode)) {
    refuse(IsLinkText, path);
  }
  if (!S_ISDIR(status.st_mode)) {
    refuse(NotFolderText, path);
  }
  if (status.st_uid != user) {
    refuse(ForeignOwnerText, path);
  }
  // Mode 0750 leaves 050 here and is refused, while 0700 leaves 0.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    refuse(OpenAccessText, path);
  }
}

}  // namespace

std::string runtimeFolderPath(uid_t user) {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  // An empty or relative value counts as unset. For user 1000, "/run/user/1000" gives
  // "/run/user/1000/automation", and no value gives "/tmp/automation-1000".
  if (base != nullptr && base[0] == '/') {
    std::string path(base);
    if (path.back() != '/') {
      path += '/';
    }
    return path + std::string(FolderName);
  }
  return std::string(FallbackPrefix) + std::to_string(user);
}

void checkRuntimeFolder(const std::string& path, uid_t user) {
  struct stat status {};
  // lstat looks at the link itself, where stat would follow it and hide it from checkStatus().
  if (::lstat(path.c_str(), &status) != 0) {
    refuseWithErrno(CannotReadText, path, errno);
  }
  checkStatus(status, path, user);
}

void ensureRuntimeFolder(const std::string& path, uid_t user) {
  // mkdir's mode is cut by the umask, which can only take bits away from 0700.
  if (::mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    refuseWithErrno(CannotCreateText, path, errno);
  }
  // EEXIST also gets here, and what exists may be a file, a link or another user's folder.
  checkRuntimeFolder(path, user);
}

bool isPlainName(std::string_view progId) {
  // The length 2 keeps the NUL in the searched set, since a view of the bare literal would end
  // before it.
  return !progId.empty() && progId != "." && progId != ".." &&
         progId.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace platform
