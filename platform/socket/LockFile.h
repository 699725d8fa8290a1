#pragma once

#include "platform/socket/UniqueFd.h"

#include <optional>
#include <string>

namespace platform {

// Makes `path` if it is missing and takes an exclusive flock on it for as long as the returned
// fd stays open; nothing when another open file holds it. The file itself is never removed, as
// a removed lock file lets two processes each hold a lock on a file of the same name.
// Throws std::system_error.
std::optional<UniqueFd> tryLockFile(const std::string& path);

}  // namespace platform
