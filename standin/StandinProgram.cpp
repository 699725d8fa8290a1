/*
 * Takes the program from its command line to its exit code: the options are parsed, a level is
 * loaded or made, served until stopped, then saved if asked. One Level on serveHeadless's stack is
 * shared by reference with the application object. Failures travel as exceptions to runStandin,
 * which prints them and returns 1.
 */
#include "standin/StandinProgram.h"

#include "platform/AutomationServer.h"
#include "standin/ApplicationObject.h"
#include "standin/LevelFile.h"
#include "standin/ProgramOptions.h"
#include "standin/SampleLevel.h"
#include "standin/StopSignals.h"

#include <iostream>
#include <system_error>

namespace standin {
namespace {

constexpr std::string_view ProgramName = "jed-standin";
constexpr std::string_view ProgId = "JED.App";
constexpr std::string_view ReadyText = ": serving JED.App at ";
constexpr std::string_view NoWindowYetText = ": no window yet; serving without one";
constexpr int Failure = 1;

int fail(std::string_view why) {
  std::cerr << ProgramName << ": " << why << '\n';
  return Failure;
}

Level initialLevel(const ProgramOptions& options) {
  if (options.levelFile) return loadLevel(*options.levelFile);
  return makeSampleLevel();
}

int serveHeadless(const ProgramOptions& options) {
  Level level = initialLevel(options);
  level.setVersion(options.version);
  if (!options.isHeadless) std::cerr << ProgramName << NoWindowYetText << '\n';
  // Declared after `level`, so it is destroyed first, while the level its objects refer to still
  // exists.
  platform::AutomationServer server(ProgId, makeApplicationObject(level));
  // In place before the ready line is printed, so whoever waits for that line can already stop the
  // program by signal.
  const StopSignals stopSignals([&server] { server.stop(); });
  // std::endl flushes, so a reader on a pipe sees the line before run() blocks.
  std::cout << ProgramName << ReadyText << server.socketPath() << std::endl;
  server.run();
  // Reached only when run() returns; an exception from it skips the save.
  if (options.saveOnExitFile) saveLevel(level, *options.saveOnExitFile);
  return 0;
}

}  // namespace

int runStandin(std::span<const std::string_view> arguments) {
  try {
    const ProgramOptions options = parseProgramOptions(arguments);
    if (options.isHelpWanted) {
      std::cout << usageText();
      return 0;
    }
    return serveHeadless(options);
  } catch (const OptionError& error) {
    std::cerr << ProgramName << ": " << error.what() << '\n' << usageText();
    return Failure;
  } catch (const LevelFileError& error) {
    return fail(error.what());
  } catch (const platform::AutomationServerError& error) {
    return fail(error.what());
  } catch (const std::system_error& error) {
    return fail(error.what());
  }
}

}  // namespace standin
