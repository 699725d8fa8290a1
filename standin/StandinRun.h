#pragma once

#include "standin/Level.h"

#include <functional>
#include <memory>
#include <string_view>

namespace standin {

struct ProgramOptions;

constexpr std::string_view ProgramName = "jed-standin";
constexpr std::string_view ProgId = "JED.App";

// The level the options ask for: the --level file or the sample room, answering Version with
// the options' value. A --level file that is also the --save-on-exit file and does not exist
// yet starts as the sample room. Throws LevelFileError.
std::unique_ptr<Level> levelToServe(const ProgramOptions& options);

// Removes what saves cut short left beside the --level and --save-on-exit files, on the terms
// of removeInterruptedSaves.
void removeInterruptedSavesOfFiles(const ProgramOptions& options);

// Writes the level to the --save-on-exit file, if there is one. Throws LevelFileError.
void saveOnExit(const Level& level, const ProgramOptions& options);

// Prints "jed-standin: " and `why` to stderr; returns the exit code of a failed run.
int reportFailure(std::string_view why);

// Runs a jed-standin program and returns its exit code. A bad command line (followed by `usage`),
// a bad level file or a failure of the system is printed by reportFailure.
int runReportingFailures(std::string_view usage, const std::function<int()>& program);

}  // namespace standin
