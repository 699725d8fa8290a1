#include "standin/com/ComServerProgram.h"

#include "platform/com/ComApartment.h"
#include "platform/windows/StartingConsole.h"
#include "standin/ProgramOptions.h"
#include "standin/StandinRun.h"
#include "standin/com/ClassFactory.h"
#include "standin/com/ClassObjectOffer.h"
#include "standin/com/ServerClass.h"
#include "standin/com/ServerCommand.h"
#include "standin/com/ServerLifetime.h"
#include "standin/com/ServerRegistry.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace standin {
namespace {

constexpr std::string_view ProgramSwitches = "[/regserver | /unregserver | /?]";
// Windows' own way of asking for the usage, besides --help.
constexpr std::string_view WindowsHelpSwitch = "/?";

std::wstring programPath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                              "GetModuleFileNameW");
    }
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

int serve(const ProgramOptions& options) {
  removeInterruptedSavesOfFiles(options);
  const std::unique_ptr<Level> level = levelToServe(options);
  {
    const platform::ComApartment apartment;
    ServerLifetime lifetime;
    ClassFactory factory(*level, lifetime);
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
      return 0;
    case ServerAction::Unregister:
      unregisterServer();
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
