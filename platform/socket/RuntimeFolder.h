#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

// The private folder where servers of automation objects keep their sockets.
namespace platform {

// The folder is missing, unsafe or cannot be made; the text says which and names it.
class RuntimeFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `$XDG_RUNTIME_DIR/automation` when that is an absolute path, else `/tmp/automation-<uid>`.
std::string runtimeFolderPath(uid_t user);

// Refuses a folder that is a link, no folder, owned by another user than `user`, or open to
// group or others. Throws RuntimeFolderError.
void checkRuntimeFolder(const std::string& path, uid_t user);

// Makes the folder with mode 0700 when it is missing, then checks it as above.
void ensureRuntimeFolder(const std::string& path, uid_t user);

// A ProgID names a socket in the folder, so it must be a plain file name: not empty, no '/',
// no NUL, not "." or "..".
bool isPlainName(std::string_view progId);

}  // namespace platform
