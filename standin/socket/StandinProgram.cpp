#include "standin/socket/StandinProgram.h"

#include "platform/socket/AutomationServer.h"
#include "standin/ApplicationObject.h"
#include "standin/socket/HeadlessLoop.h"
#include "standin/ProgramOptions.h"
#include "standin/StandinRun.h"
#include "standin/socket/StopSignals.h"

#include <iostream>

namespace standin {
namespace {

constexpr std::string_view ProgramSwitches = "[--headless]";
constexpr std::string_view ReadyText = ": serving JED.App at ";

int serve(const ProgramOptions& options, ServeLoop& loop) {
  const std::unique_ptr<Level> level = levelToServe(options);
  platform::AutomationServer server(ProgId, makeApplicationObject(*level));
  // Only once the server holds its socket is no other instance saving to the same files.
  removeInterruptedSavesOfFiles(options);
  const StopSignals stopSignals([&loop, &server] { loop.stop(server); });
  std::cout << ProgramName << ReadyText << server.socketPath() << std::endl;
  loop.run(*level, server, options);
  saveOnExit(*level, options);
  return 0;
}

int runOptions(std::span<const std::string_view> arguments, ServeLoop& windowLoop) {
  const ProgramOptions options = parseProgramOptions(arguments);
  if (options.isHelpWanted) {
    std::cout << usageText(ProgramSwitches);
    return 0;
  }
  if (options.isVersionWanted) {
    std::cout << versionText();
    return 0;
  }
  if (!options.isHeadless) return serve(options, windowLoop);
  HeadlessLoop headless;
  return serve(options, headless);
}

}  // namespace

int runStandin(std::span<const std::string_view> arguments, ServeLoop& windowLoop) {
  return runReportingFailures(usageText(ProgramSwitches), [&] {
    try {
      return runOptions(arguments, windowLoop);
    } catch (const platform::AutomationServerError& error) {
      return reportFailure(error.what());
    }
  });
}

}  // namespace standin
