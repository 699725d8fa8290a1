#include "standin/com/ComServerProgram.h"

#include "platform/com/ComApartment.h"
#include "standin/ProgramOptions.h"
#include "standin/StandinRun.h"
#include "standin/com/ClassFactory.h"
#include "standin/com/ClassObjectOffer.h"
#include "standin/com/ProgramPath.h"
#include "standin/com/ServerClass.h"
#include "standin/com/ServerCommand.h"
#include "standin/com/ServerLifetime.h"
#include "standin/com/ServerRegistry.h"
#include "standin/com/TypeLibrary.h"

#include <iostream>
#include <string>

namespace standin {
namespace {

constexpr std::string_view ProgramSwitches = "[/regserver | /unregserver]";

int serve(const ProgramOptions& options) {
  removeInterruptedSavesOfFiles(options);
  const std::unique_ptr<Level> level = levelToServe(options);
  {
    const platform::ComApartment apartment;
    ServerLifetime lifetime;
    const TypeLibrary types(programPath());
    ClassFactory factory({*level, lifetime, types});
    const ClassObjectOffer offer(StandinClassId, factory);
    lifetime.serveUntilLastRelease();
  }
  saveOnExit(*level, options);
  return 0;
}

int run(const ServerCommand& command, const ProgramOptions& options) {
  switch (command.action) {
    case ServerAction::Serve: return serve(options);
    case ServerAction::Register:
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
    const ServerCommand command = parseServerCommand(arguments);
    // Options to be registered are read first: a bad one is refused now, not when COM starts it.
    const ProgramOptions options = parseProgramOptions(command.levelOptions);
    if (options.isHelpWanted) {
      std::cout << usage;
      return 0;
    }
    return run(command, options);
  });
}

}  // namespace standin
