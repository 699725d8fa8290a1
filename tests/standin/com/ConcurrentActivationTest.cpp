#include "tests/standin/com/ComServerSession.h"
#include "standin/LevelFile.h"
#include "standin/SampleLevel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace standintest;

using ConcurrentActivation = ComServerSession;

constexpr std::size_t ClientCount = 8;
constexpr wchar_t StartEvent[] = L"kestrow-activation-start";
constexpr wchar_t ReleaseEvent[] = L"kestrow-activation-release";

std::wstring clientPath() {
  std::string path = KESTROW_ACTIVATION_CLIENT_EXE;
  return std::wstring(path.begin(), path.end());
}

// Under wine each client that finds no server of the class starts one of its own; only one may
// serve, and the others hand their clients to it and end, unsaved, so that no copy of the level
// overwrites another's edits. The clients let go at once, so that the one server saves before
// the others end.
TEST_F(ConcurrentActivation, oneServerServesEveryClientAndSavesEveryEdit) {
  standin::saveLevel(standin::makeSampleLevel(), file("level.json"));
  registerServer(L"--level " + quotedPath(file("level.json")) + L" --save-on-exit " +
                 quotedPath(file("after.json")));
  const HANDLE start = ::CreateEventW(nullptr, TRUE, FALSE, StartEvent);
  const HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, ReleaseEvent);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(release, nullptr);
  const std::wstring clientCommand =
      L"\"" + clientPath() + L"\" " + StartEvent + L" " + ReleaseEvent;
  std::vector<std::unique_ptr<PipedProgram>> clients;
  for (std::size_t i = 0; i < ClientCount; ++i) {
    clients.push_back(std::make_unique<PipedProgram>(clientCommand));
  }
  ::SetEvent(start);

  std::vector<std::string> added;
  for (const auto& client : clients) added.push_back(client->readLine());
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}))
      << "every client adds to the one level";
  ::SetEvent(release);
  for (const auto& client : clients) EXPECT_EQ(client->exitCode(), 0u);
  EXPECT_TRUE(waitUntilStandinsRunningAre(0)) << "the servers that had no object end too";
  ::CloseHandle(start);
  ::CloseHandle(release);
  EXPECT_EQ(standin::loadLevel(file("after.json")).sectors().size(), 1 + ClientCount);
}

// A client that COM started the server for may have gone elsewhere, or away. Having served no
// one, the server saves nothing: it may have taken over from another as that one ended, and
// would write its own copy of the level over that server's edits.
TEST_F(ConcurrentActivation, aServerThatComStartedEndsWhenNoObjectComesAndSavesNothing) {
  standin::saveLevel(standin::makeSampleLevel(), file("level.json"));
  const ProgramRun run = runStandinReading(L"-Embedding --level " + quotedPath(file("level.json")) +
                                           L" --save-on-exit " + quotedPath(file("after.json")));
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_FALSE(std::filesystem::exists(file("after.json")));
}

// A server that finds the level served ends without serving it; one that finds the serving
// server ending waits for it and takes over.
TEST_F(ConcurrentActivation, aSecondServerRefusesWhileOneServesAndTakesOverFromOneEnding) {
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  const ProgramRun refused = runStandinReading(L"-Embedding");
  EXPECT_EQ(refused.exitCode, 1u);
  EXPECT_NE(refused.output.find("another jed-standin serves JED.App"), std::string::npos)
      << refused.output;

  const PipedProgram successor(L"\"" + standinPath() + L"\" -Embedding");
  EXPECT_TRUE(waitUntilStandinsRunningAre(2));
  application.reset();
  EXPECT_EQ(successor.exitCode(), 0u);
  EXPECT_EQ(successor.readToEnd(), "");
}

}  // namespace
