#include "platform/socket/SocketObjectFactory.h"
#include "standin/LevelFile.h"
#include "standin/SampleLevel.h"
#include "tests/standin/AutomationCall.h"
#include "tests/support/socket/StandinProcess.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

using platform::CallKind;
using standintest::call;

constexpr std::string_view ReadyPrefix = "jed-standin: serving JED.App at ";

// The real program with its window (offscreen, as this whole test runs): it serves from the
// window's event loop and still ends cleanly on a stop signal.
TEST(WindowedProgram, servesFromItsWindowAndEndsCleanlyOnEachStopSignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const platformtest::TestRuntimeDir runtimeDir;
    const std::filesystem::path saved = std::filesystem::path(runtimeDir.base()) / "saved.json";
    const std::string socket = runtimeDir.folder() + "/JED.App";
    standintest::StandinProcess process(runtimeDir.base(), {"--save-on-exit", saved.string()});
    ASSERT_EQ(process.readLine(), std::string(ReadyPrefix) + socket) << process.errorOutput();
    {
      platform::SocketObjectFactory factory;
      const platform::ObjectRef level = standintest::objectOf(
          call(factory.createObject("JED.App"), "Level", CallKind::Get));
      call(level, "AddSector", CallKind::Method);
    }
    process.signal(signal);
    EXPECT_EQ(process.waitForExit(), 0) << process.errorOutput();
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_EQ(standin::loadLevel(saved).sectors().size(), 2u);
  }
}

// A stop signal ends the program without asking about unsaved changes (a box would hold it
// open), and saves nothing it was not asked to.
TEST(WindowedProgram, aStopSignalEndsItUnaskedLeavingTheLevelFile) {
  const platformtest::TestRuntimeDir runtimeDir;
  const std::filesystem::path file = std::filesystem::path(runtimeDir.base()) / "level.json";
  standin::saveLevel(standin::makeSampleLevel(), file);
  standintest::StandinProcess process(runtimeDir.base(), {"--level", file.string()});
  ASSERT_TRUE(process.readLine()) << process.errorOutput();
  {
    platform::SocketObjectFactory factory;
    const platform::ObjectRef level = standintest::objectOf(
        call(factory.createObject("JED.App"), "Level", CallKind::Get));
    call(level, "AddSector", CallKind::Method);
  }
  process.signal(SIGTERM);
  EXPECT_EQ(process.waitForExit(std::chrono::seconds(5)), 0) << process.errorOutput();
  EXPECT_EQ(standin::loadLevel(file).sectors().size(), 1u);
}

}  // namespace
