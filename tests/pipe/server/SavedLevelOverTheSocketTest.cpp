#include "platform/socket/SocketObjectFactory.h"
#include "tests/pipe/ServedRuns.h"
#include "tests/support/socket/StandinProcess.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ios>
#include <optional>
#include <string>

namespace pipetest {
namespace {

// The level file the real jed-standin program saves at its end after one run from its sample
// room, pressed over the socket. The tool lets go of every object before the program is told
// to end.
std::filesystem::path levelSavedAfter(const ServedRun& run, const platformtest::TestRuntimeDir& runtime) {
  const std::filesystem::path saved = std::filesystem::path(runtime.base()) / "saved.json";
  standintest::StandinProcess editor(runtime.base(), {"--headless", "--save-on-exit", saved.string()});
  const std::optional<std::string> ready = editor.readLine();
  EXPECT_TRUE(ready && ready->find("serving JED.App") != std::string::npos) << editor.errorOutput();
  {
    platform::SocketObjectFactory factory;
    pressCreateExpectingDone(run, factory.createObject("JED.App"));
  }
  editor.signal(SIGTERM);
  EXPECT_EQ(editor.waitForExit(), 0) << editor.errorOutput();
  return saved;
}

TEST(SavedLevelOverTheSocket, isTheLevelFileEveryPlatformSavesForTheSameRun) {
  for (const ServedRun& run : servedRuns()) {
    SCOPED_TRACE(run.name);
    const platformtest::TestRuntimeDir runtime;
    const std::uint64_t hash = fileHash(levelSavedAfter(run, runtime));
    EXPECT_EQ(hash, run.savedLevelHash) << "saved level hash 0x" << std::hex << hash;
  }
}

}  // namespace
}  // namespace pipetest
