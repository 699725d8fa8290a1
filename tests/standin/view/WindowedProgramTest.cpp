#include "platform/socket/SocketObjectFactory.h"
#include "standin/LevelFile.h"
#include "tests/standin/AutomationCall.h"
#include "tests/support/ConnectionFlood.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/TestRuntimeDir.h"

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

// Out of file descriptors, the pending connection keeps the listening socket readable: the
// window neither spins on it nor reports it more than once, and takes it once it can.
TEST(WindowedProgram, waitsOutARunOfFailedAcceptsReportingItOnce) {
  constexpr int OpenFileLimit = 96;
  constexpr int Pending = 5;
  constexpr int Freed = 10;
  constexpr auto Wait = std::chrono::seconds(5);
  constexpr std::string_view Request =
      R"({"id": 2, "object": 0, "name": "Version", "kind": "get", "args": []})" "\n";
  constexpr std::string_view Reply = R"({"id":2,"result":{"double":8.5}})";
  const platformtest::TestRuntimeDir runtimeDir;
  const std::string socket = runtimeDir.folder() + "/JED.App";
  standintest::StandinProcess process(runtimeDir.base(), {}, OpenFileLimit);
  ASSERT_EQ(process.readLine(), std::string(ReadyPrefix) + socket) << process.errorOutput();
  {
    // Made once with descriptors to spare, as a sanitized build checks a virtual call's
    // target type the first time through a pipe.
    standintest::RawConnection early(socket);
    early.send(std::string(Request));
    EXPECT_EQ(early.readLine(Wait), Reply);
  }
  auto connections = standintest::connectPastTheLimit(process, socket, OpenFileLimit, Pending);
  connections.front()->send(std::string(Request));
  EXPECT_EQ(connections.front()->readLine(Wait), Reply) << process.errorOutput();

  connections.erase(connections.begin() + 1, connections.begin() + 1 + Freed);
  connections.back()->send(std::string(Request));
  EXPECT_EQ(connections.back()->readLine(Wait), Reply) << "a waiting one is taken";
  const std::string errors = process.errorOutput();
  const std::string report = "jed-standin: cannot take a connection: Too many open files\n";
  std::size_t reports = 0;
  for (auto at = errors.find(report); at != std::string::npos; at = errors.find(report, at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, 1U) << errors;
}

}  // namespace
