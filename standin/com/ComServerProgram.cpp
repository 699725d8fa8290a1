#include "standin/com/ComServerProgram.h"

#include "platform/com/ComApartment.h"
#include "platform/windows/StartingConsole.h"
#include "standin/LevelFile.h"
#include "standin/ProgramOptions.h"
#include "standin/StandinRun.h"
#include "standin/com/ClassFactory.h"
#include "standin/com/ClassObjectOffer.h"
#include "standin/com/ProgramPath.h"
#include "standin/com/SaveFailureReport.h"
#include "standin/com/ServerClass.h"
#include "standin/com/ServerCommand.h"
#include "standin/com/ServerLifetime.h"
#include "standin/com/ServerRegistry.h"
#include "standin/com/ServingLock.h"
#include "standin/com/TypeLibrary.h"
#include "standin/com/WindowsFileName.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace standin {
namespace {

constexpr std::string_view ProgramSwitches = "[/regserver | /unregserver | /?]";
// Windows' own way of asking for the usage, besides --help.
constexpr std::string_view WindowsHelpSwitch = "/?";
constexpr std::string_view AlreadyServedText =
    "another jed-standin serves JED.App; its clients are served there";
// How long a server waits for another that is ending to let go of the level, and how long a
// server that COM started waits for its first object. A client that COM starts a server for
// waits a second for it to take off before it looks for the class elsewhere.
constexpr std::chrono::milliseconds StartGrace{10'000};

void saveReportingFailure(const Level& level, const ProgramOptions& options) {
  try {
    saveOnExit(level, options);
  } catch (const LevelFileError& error) {
    reportSaveFailure(level, error.what());
    throw;
  }
}

// A server that served no one leaves the files alone: it may have taken over from one that
// ended as it started, and its copy of the level holds none of that server's edits.
int serve(const ServerCommand& command, const ProgramOptions& options) {
  const ServingLock lock(StartGrace);
  if (!lock.isHeld()) return reportFailure(AlreadyServedText);
  removeInterruptedSavesOfFiles(options);
  const std::unique_ptr<Level> level = levelToServe(options);
  bool hasServed = false;
  {
    const platform::ComApartment apartment;
    ServerLifetime lifetime;
    const TypeLibrary types(programPath());
    ClassFactory factory({*level, lifetime, types});
    const ClassObjectOffer offer(StandinClassId, factory);
    if (command.isStartedByCom) lifetime.endUnlessHeldAfter(StartGrace);
    hasServed = lifetime.serveUntilLastRelease();
  }
  if (hasServed) saveReportingFailure(*level, options);
  return 0;
}

int run(const ServerCommand& command, const ProgramOptions& options) {
  switch (command.action) {
    case ServerAction::Serve: return serve(command, options);
    case ServerAction::Register:
      checkFileNamesCanBeHeld(options);
      registerServer(serverCommandLine(programPath(), command.levelOptions));
      registerTypeLibrary(programPath());
      return 0;
    case ServerAction::Unregister:
      unregisterServer();
      unregisterTypeLibrary();
      return 0;
  }
  return 0;
}

}  // namespace

int runComServer(std::span<const std::string_view> arguments) {
  const std::string usage = usageText(ProgramSwitches);
  return runReportingFailures(usage, [&] {
    if (std::ranges::find(arguments, WindowsHelpSwitch) != arguments.end()) {
      platform::showProgramText(usage, ProgramName, false);
      return 0;
    }
    const ServerCommand command = parseServerCommand(arguments);
    // Options to be registered are read first: a bad one is refused now, not when COM starts it.
    const ProgramOptions options = parseProgramOptions(command.levelOptions);
    if (options.isHelpWanted || options.isVersionWanted) {
      platform::showProgramText(options.isHelpWanted ? usage : versionText(), ProgramName, false);
      return 0;
    }
    return run(command, options);
  });
}

}  // namespace standin
