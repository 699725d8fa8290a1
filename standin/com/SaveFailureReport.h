#pragma once

#include <filesystem>
#include <string_view>

namespace standin {

// Where a failed save is written down: %LOCALAPPDATA%\Kestrow\jed-standin.log. Throws
// std::system_error when the system names no such folder.
std::filesystem::path saveFailureLogPath();

// Tells the user that a save failed and why: a server that COM started has no console, and the
// user's edits are at stake, so the failure is added to the log and shown in a message box,
// which the server waits on before it ends.
void reportSaveFailure(std::string_view why);

}  // namespace standin
