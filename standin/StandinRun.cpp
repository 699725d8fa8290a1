#include "standin/StandinRun.h"

#include "standin/AtomicFile.h"
#include "standin/LevelFile.h"
#include "standin/ProgramOptions.h"
#include "standin/SampleLevel.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace standin {
namespace {

constexpr int Failure = 1;

// A level kept in one file, loaded from it and saved back to it on exit, starts as the sample
// level until the file is first written.
bool isUnwrittenKeptLevel(const ProgramOptions& options) {
  return options.levelFile && options.levelFile == options.saveOnExitFile &&
         !std::filesystem::exists(*options.levelFile);
}

// A Level cannot move, so it is made in place from the value that loading returns.
std::unique_ptr<Level> initialLevel(const ProgramOptions& options) {
  if (options.levelFile && !isUnwrittenKeptLevel(options)) {
    return std::unique_ptr<Level>(new Level(loadLevel(*options.levelFile)));
  }
  return std::unique_ptr<Level>(new Level(makeSampleLevel()));
}

}  // namespace

std::unique_ptr<Level> levelToServe(const ProgramOptions& options) {
  std::unique_ptr<Level> level = initialLevel(options);
  level->setVersion(options.version);
  return level;
}

void removeInterruptedSavesOfFiles(const ProgramOptions& options) {
  for (const auto& file : {options.levelFile, options.saveOnExitFile}) {
    if (file) removeInterruptedSaves(*file);
  }
}

void saveOnExit(const Level& level, const ProgramOptions& options) {
  if (options.saveOnExitFile) saveLevel(level, *options.saveOnExitFile);
}

int reportFailure(std::string_view why) {
  std::cerr << ProgramName << ": " << why << '\n';
  return Failure;
}

int runReportingFailures(std::string_view usage, const std::function<int()>& program) {
  try {
    return program();
  } catch (const OptionError& error) {
    reportFailure(error.what());
    std::cerr << usage;
    return Failure;
  } catch (const LevelFileError& error) {
    return reportFailure(error.what());
  } catch (const std::system_error& error) {
    return reportFailure(error.what());
  }
}

}  // namespace standin
