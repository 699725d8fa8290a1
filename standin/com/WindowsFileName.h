#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace standin {

struct ProgramOptions;

// Why Windows cannot hold a file named `file`, or nullopt when it can: a name with a character no
// name may hold, or one the system reads as something else, a device (NUL, COM1, ...) or the name
// without its trailing dots and spaces, so that a save would go elsewhere or nowhere.
std::optional<std::string> whyWindowsCannotHold(const std::filesystem::path& file);

// Refuses the --level and --save-on-exit files of `options` that Windows cannot hold, so that a
// registration never leads COM to start a server whose level cannot be read or saved. Throws
// OptionError.
void checkFileNamesCanBeHeld(const ProgramOptions& options);

}  // namespace standin
