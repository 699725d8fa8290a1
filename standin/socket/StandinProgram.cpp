#include "standin/socket/StandinProgram.h"

#include "platform/socket/AutomationServer.h"
#include "standin/ApplicationObject.h"
#include "standin/AtomicFile.h"
#include "standin/socket/HeadlessLoop.h"
#include "standin/LevelFile.h"
#include "standin/ProgramOptions.h"
#include "standin/SampleLevel.h"
#include "standin/socket/StopSignals.h"

#include <iostream>
#include <system_error>

namespace standin {
namespace {

constexpr std::string_view ProgramName = "jed-standin";
constexpr std::string_view ProgId = "JED.App";
constexpr std::string_view ReadyText = ": serving JED.App at ";
constexpr int Failure = 1;

int fail(std::string_view why) {
  std::cerr << ProgramName << ": " << why << '\n';
  return Failure;
}

Level initialLevel(const ProgramOptions& options) {
  if (options.levelFile) return loadLevel(*options.levelFile);
  return makeSampleLevel();
}

// Only once the server holds its socket is no other instance saving to the same files.
void removeInterruptedSavesOfFiles(const ProgramOptions& options) {
  for (const auto& file : {options.levelFile, options.saveOnExitFile}) {
    if (file) removeInterruptedSaves(*file);
  }
}

int serve(const ProgramOptions& options, ServeLoop& loop) {
  Level level = initialLevel(options);
  level.setVersion(options.version);
  platform::AutomationServer server(ProgId, makeApplicationObject(level));
  removeInterruptedSavesOfFiles(options);
  const StopSignals stopSignals([&loop, &server] { loop.stop(server); });
  std::cout << ProgramName << ReadyText << server.socketPath() << std::endl;
  loop.run(level, server, options);
  if (options.saveOnExitFile) saveLevel(level, *options.saveOnExitFile);
  return 0;
}

}  // namespace

int runStandin(std::span<const std::string_view> arguments, ServeLoop& windowLoop) {
  try {
    const ProgramOptions options = parseProgramOptions(arguments);
    if (options.isHelpWanted) {
      std::cout << usageText();
      return 0;
    }
    if (!options.isHeadless) return serve(options, windowLoop);
    HeadlessLoop headless;
    return serve(options, headless);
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
