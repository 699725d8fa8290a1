#include "platform/com/ComObjectFactory.h"
#include "tests/pipe/ServedRuns.h"
#include "tests/standin/com/ComServerSession.h"

#include <gtest/gtest.h>

#include <ios>
#include <optional>
#include <utility>

namespace pipetest {
namespace {

using SavedLevelOverCom = standintest::ComServerSession;

// The same runs as over the socket on Linux, pressed through the COM client against
// jed-standin.exe, which COM starts to save its level when the tool has let go of it: the
// file must hold the same bytes.
TEST_F(SavedLevelOverCom, isTheLevelFileEveryPlatformSavesForTheSameRun) {
  for (const ServedRun& run : servedRuns()) {
    SCOPED_TRACE(run.name);
    const std::filesystem::path saved = file("saved.json");
    registerServer(L"--save-on-exit " + quotedPath(saved));
    std::optional<standintest::StandinServer> server;
    {
      platform::ComObjectFactory factory;
      platform::ObjectRef jedApp = factory.createObject("JED.App");
      server.emplace();
      pressCreateExpectingDone(run, std::move(jedApp));
    }
    ASSERT_TRUE(server->waitForExit());
    const std::uint64_t hash = fileHash(saved);
    EXPECT_EQ(hash, run.savedLevelHash) << "saved level hash 0x" << std::hex << hash;
    std::filesystem::remove(saved);
  }
}

}  // namespace
}  // namespace pipetest
