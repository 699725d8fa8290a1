#pragma once

#include <filesystem>
#include <string_view>

namespace standin {

class Level;

// Where a failed save is written down: %LOCALAPPDATA%\Kestrow\jed-standin.log. Throws
// std::system_error when the system names no such folder.
std::filesystem::path saveFailureLogPath();

// Tells the user that the level could not be saved, and why, and keeps it: a server that COM
// started has no console, and the user's edits are at stake. The level is written beside the
// log as jed-standin-unsaved-<date>-<time>.json, and the failure is added to the log and shown in
// a message box, which the server waits on before it ends.
void reportSaveFailure(const Level& level, std::string_view why);

}  // namespace standin
