#include "standin/socket/StandinProgram.h"

#include "platform/socket/AutomationServer.h"
#include "standin/ApplicationObject.h"
#include "standin/socket/GuardedObject.h"
#include "standin/socket/HeadlessLoop.h"
#include "standin/ProgramOptions.h"
#include "standin/StandinRun.h"
#include "standin/socket/StopSignals.h"

#include <malloc.h>

#include <iostream>
#include <mutex>

namespace standin {
namespace {

constexpr std::string_view ProgramSwitches = "[--headless]";
constexpr std::string_view ReadyText = ": serving JED.App at ";
// glibc raises its threshold for mapping a block of its own as such blocks are freed; past
// that, the line room of peers growing and shrinking leaves holes in the heap that it never
// gives back (some 30 MB under 256 peers' longest lines). A fixed threshold keeps it.
constexpr int OwnMappingBytes = 128 * 1024;

int serve(const ProgramOptions& options, ServeLoop& loop) {
  ::mallopt(M_MMAP_THRESHOLD, OwnMappingBytes);
  const std::unique_ptr<Level> level = levelToServe(options);
  std::mutex levelMutex;
  platform::AutomationServer server(ProgId,
                                    guardedObject(makeApplicationObject(*level), levelMutex));
  // Only once the server holds its socket is no other instance saving to the same files.
  removeInterruptedSavesOfFiles(options);
  const StopSignals stopSignals([&loop, &server] { loop.stop(server); });
  server.checkRoomForAConnection();
  std::cout << ProgramName << ReadyText << server.socketPath() << std::endl;
  loop.run(*level, levelMutex, server, options);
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
