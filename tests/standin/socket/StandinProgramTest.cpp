#include "standin/socket/StandinProgram.h"

#include "tests/standin/AutomationCall.h"
#include "tests/support/socket/RawConnection.h"
#include "tests/standin/TemporaryFolder.h"
#include "platform/socket/SocketObjectFactory.h"
#include "standin/LevelFile.h"
#include "standin/SampleLevel.h"
#include "tests/support/socket/StandinProcess.h"
#include "tests/support/socket/ConnectionFlood.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace standintest;
using nlohmann::json;
using platform::CallKind;
using platform::Variant;

// startServing expects the first output line to be exactly this text followed by the socket path,
// so a change of wording in the program has to be made here too.
constexpr std::string_view ReadyPrefix = "jed-standin: serving JED.App at ";

// Each test gets its own runtime folder, for the program it starts and for its own client.
class StandinProgramTest : public ::testing::Test {
 protected:
  // The program is handed the folder when it is started, but the client runs inside the test
  // process and so depends on this process's own environment. The old value is copied into a
  // string because setenv may invalidate the pointer from getenv.
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntimeDir_ = old;
    ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset is removed again, while one that was set, even to an empty text,
    // is put back as it was.
    if (oldRuntimeDir_) {
      ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir_->c_str(), 1);
      return;
    }
    ::unsetenv("XDG_RUNTIME_DIR");
  }

  std::filesystem::path socketPath() const { return folder_.path() / "automation" / "JED.App"; }
  std::filesystem::path file(std::string_view name) const { return folder_.path() / name; }

  // Starts the program and waits until it says it serves.
  std::unique_ptr<StandinProcess> startServing(std::vector<std::string> arguments) {
    auto process = std::make_unique<StandinProcess>(folder_.path(), std::move(arguments));
    // Reading this line is what makes callers wait, so they can connect at once without retrying.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    const std::optional<std::string> ready = process->readLine();
    EXPECT_EQ(ready, std::string(ReadyPrefix) + socketPath().string()) << process->errorOutput();
    return process;
  }

  // Runs the program to its end; its exit code.
  int runToEnd(std::vector<std::string> arguments, std::string& errorOutput) {
    StandinProcess process(folder_.path(), std::move(arguments));
    const int code = process.waitForExit();
    // Taken after the exit, when the program can write nothing more.
    errorOutput = process.errorOutput();
    return code;
  }

  // Belongs to the fixture, so it outlives the processes and connections that a test body holds as
  // locals.
  TemporaryFolder folder_;

 private:
  std::optional<std::string> oldRuntimeDir_;
};

// Pairs one request with the next line that arrives, so it suits only a connection with no other
// answers outstanding. If no line comes it returns a null value, as there is nothing to parse.
json reply(RawConnection& connection, const std::string& request) {
  EXPECT_TRUE(connection.send(request + "\n"));
  const std::optional<std::string> line = connection.readLine();
  if (!line) return json();
  return json::parse(*line);
}

TEST_F(StandinProgramTest, servesTheSampleRoomToAnAutomationClient) {
  const auto process = startServing({"--headless"});
  platform::SocketObjectFactory factory;
  const platform::ObjectRef app = factory.createObject("JED.App");
  EXPECT_EQ(call(app, "Version", CallKind::Get).result, Variant(8.5));
  // The answer comes back in the by-reference arguments, so the zeros passed in are only places to
  // fill. The second one returns as 3, the second index of the sample's selection.
  const CallResult selection = call(app, "GetCurSF", CallKind::Method, {byRef(0), byRef(0)});
  EXPECT_EQ(selection.args[1].value, Variant(3));

  // Spelled "Level" in another test; both have to reach the same member, so names match whatever
  // their case.
  const platform::ObjectRef level = objectOf(call(app, "LEVEL", CallKind::Get));
  const platform::ObjectRef wall =
      objectOf(call(level, "GetSurface", CallKind::Method, {byRef(0), byRef(3)}));
  EXPECT_EQ(call(wall, "NVertices", CallKind::Get).result, Variant(4));
  const CallResult normal =
      call(wall, "GetNormal", CallKind::Method, {byRef(0.0), byRef(0.0), byRef(0.0)});
  EXPECT_EQ(normal.args[0].value, Variant(-1.0));
  // The sample has one sector, with index 0, so the new one gets index 1.
  EXPECT_EQ(call(level, "AddSector", CallKind::Get).result, Variant(1));
  expectFailure(app, "SetCurSF", CallKind::Method, {byRef(40), byRef(0)},
                platform::status::Exception, "Sector 40 does not exist.");
  // A name that does not exist fails with a status of its own and no description, unlike the call
  // above, which found its member and failed inside it.
  expectFailure(app, "Versionn", CallKind::Get, {}, platform::status::UnknownName, "");
}

TEST_F(StandinProgramTest, reportsTheVersionOfTheTypeItWasStartedWith) {
  struct Case {
    std::vector<std::string> arguments;
    Variant version;
  };
  // Currency counts in ten-thousandths, so "0.85" has to arrive as 0.85 * 10000 = 8500. The null
  // and empty types carry no value and therefore go without --version.
  const std::vector<Case> cases = {
      {{"--version", "0.84"}, 0.84},
      {{"--version-type", "currency", "--version", "0.85"}, platform::Currency{8500}},
      {{"--version-type", "string", "--version", "0.85"}, "0.85"},
      {{"--version-type", "null"}, platform::NullValue{}},
      {{"--version-type", "empty"}, Variant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--headless");
    // Lives for one pass only: the next pass uses the same socket path, where a server still
    // running would make the new one refuse to start.
    const auto process = startServing(arguments);
    platform::SocketObjectFactory factory;
    EXPECT_EQ(call(factory.createObject("JED.App"), "Version", CallKind::Get).result, c.version);
  }
}

TEST_F(StandinProgramTest, servesALevelLoadedFromAFile) {
  standin::Level level = standin::makeSampleLevel();
  // Differs from the sample's own selection, whose second index is 3, so reading back 1 proves
  // that the file was used and not the built-in level.
  level.select({0, 1});
  standin::saveLevel(level, file("level.json"));
  const auto process = startServing({"--headless", "--level", file("level.json").string()});
  platform::SocketObjectFactory factory;
  const CallResult selection =
      call(factory.createObject("JED.App"), "GetCurSF", CallKind::Method, {byRef(0), byRef(0)});
  EXPECT_EQ(selection.args[1].value, Variant(1));
}

TEST_F(StandinProgramTest, survivesFaultyClientsWithTheLevelUnchanged) {
  const auto process = startServing({"--headless", "--save-on-exit", file("after.json").string()});
  const std::string socket = socketPath().string();
  {
    RawConnection connection(socket);
    connection.send("not json\n");
    EXPECT_TRUE(connection.isClosedByPeer()) << "no id to answer: the connection is closed";
  }
  {
    // All four requests share one connection, which shows that a failed request with an id is
    // answered and leaves the connection open, unlike the line above that had no id.
    RawConnection connection(socket);
    const json badKind = reply(
        connection, R"({"id": 5, "object": 0, "name": "Version", "kind": "sideways", "args": []})");
    EXPECT_EQ(badKind["id"], 5);
    EXPECT_EQ(badKind["error"]["code"], platform::status::Exception);
    // 1.0 is a whole number but is sent as a double, and it is still refused where an integer is
    // wanted.
    const json wrongType = reply(
        connection,
        R"({"id": 6, "object": 0, "name": "SetCurSF", "kind": "method", "args": [{"double": 1.0, "ref": true}, {"int": 0, "ref": true}]})");
    EXPECT_EQ(wrongType["error"]["code"], platform::status::TypeMismatch);
    const json unknownHandle = reply(
        connection, R"({"id": 7, "object": 42, "name": "Version", "kind": "get", "args": []})");
    EXPECT_EQ(unknownHandle["id"], 7);
    EXPECT_TRUE(unknownHandle.contains("error"));
    const json missingSector = reply(
        connection,
        R"({"id": 8, "object": 0, "name": "SetCurSF", "kind": "method", "args": [{"int": 40, "ref": true}, {"int": 0, "ref": true}]})");
    EXPECT_EQ(missingSector["error"]["description"], "Sector 40 does not exist.");
  }
  {
    constexpr std::size_t MaxLineBytes = 1024 * 1024;
    RawConnection connection(socket);
    // One byte over the limit, 1048577 in all, and with no end of line, so the server must close
    // on length alone without waiting for the line to finish.
    connection.send(std::string(MaxLineBytes + 1, ' '));
    EXPECT_TRUE(connection.isClosedByPeer()) << "an overlong line closes the connection";
  }
  {
    RawConnection connection(socket);
    // The block ends here, so the peer goes away in the middle of a request.
    connection.send(R"({"id": 9, "object": 0, "name": "SetCurSF", "kind": "met)");
  }
  {
    RawConnection connection(socket);
    std::string requests;
    for (int id = 1; id <= 2000; ++id) {
      requests +=
          R"({"id": )" + std::to_string(id) +
          R"(, "object": 0, "name": "GetCurSF", "kind": "method", "args": [{"int": 0, "ref": true}, {"int": 0, "ref": true}]})"
          "\n";
    }
    // The peer leaves without reading a single one of the 2000 answers, so the server may be
    // writing to a connection that is already gone.
    connection.send(requests);
  }
  platform::SocketObjectFactory factory;
  const platform::ObjectRef app = factory.createObject("JED.App");
  const CallResult selection = call(app, "GetCurSF", CallKind::Method, {byRef(0), byRef(0)});
  EXPECT_EQ(selection.args[1].value, Variant(3)) << "still serving";

  process->signal(SIGTERM);
  // The wait has to come before the load below, because the level is saved while the program ends.
  ASSERT_EQ(process->waitForExit(), 0) << process->errorOutput();
  const standin::Level after = standin::loadLevel(file("after.json"));
  const standin::Level sample = standin::makeSampleLevel();
  // Equal sectors and selection show that none of the faulty requests, the failed SetCurSF calls
  // among them, left a partial change behind.
  EXPECT_EQ(after.sectors(), sample.sectors());
  EXPECT_EQ(after.selection(), sample.selection());
}

constexpr std::string_view VersionRequest =
    R"({"id": 2, "object": 0, "name": "Version", "kind": "get", "args": []})" "\n";
// Compared as text and not as parsed JSON, so the order of the keys and the absence of spaces
// matter too.
constexpr std::string_view VersionReply = R"({"id":2,"result":{"double":8.5}})";

// The peer sends lines whose failures together are more than the socket takes at once, and
// never reads.
TEST_F(StandinProgramTest, servesOthersAndEndsOnSigtermWhileAPeerTakesNoReplies) {
  constexpr int Lines = 3000;
  constexpr auto Wait = std::chrono::seconds(5);
  const auto process = startServing({"--headless", "--save-on-exit", file("after.json").string()});
  RawConnection silent(socketPath().string());
  std::string lines;
  for (int id = 1; id <= Lines; ++id) {
    lines += R"({"id": )" + std::to_string(id) +
             R"(, "object": 0, "name": "Version", "kind": "sideways", "args": []})" "\n";
  }
  ASSERT_TRUE(silent.send(lines));
  // Connects only after the flood has been sent, so an answer within the time limit shows that the
  // stuck peer holds up neither new connections nor their requests.
  RawConnection other(socketPath().string());
  other.send(std::string(VersionRequest));
  EXPECT_EQ(other.readLine(Wait), VersionReply);

  process->signal(SIGTERM);
  // Bounded, so a server that insists on delivering the unread replies before it ends fails here.
  ASSERT_EQ(process->waitForExit(Wait), 0) << process->errorOutput();
  EXPECT_TRUE(std::filesystem::exists(file("after.json")));
}

// Has no id because it answers no request: a refused peer receives it without having sent
// anything.
constexpr std::string_view BusyLine =
    R"({"error":{"code":2147614729,"description":"The server is busy: it takes no more connections"}})";

// Whether a new connection is served within a few seconds: a place is freed once the server has
// seen a connection close, which on a busy machine may be after many new ones came.
bool isServedOnceMore(const std::filesystem::path& socket) {
  // The deadline is checked only between tries, and a try may wait 5 seconds for its answer, so
  // one begun just before 10 seconds can stretch the whole to about 15. Each try needs a new
  // connection, since a refused one is closed by the server.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    RawConnection later(socket.string());
    later.send(std::string(VersionRequest));
    if (later.readLine(std::chrono::seconds(5)) == VersionReply) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Short of file descriptors it refuses new connections, goes on serving the ones it has and
// takes new ones once descriptors are free again.
TEST_F(StandinProgramTest, keepsServingWhenItRunsShortOfFileDescriptors) {
  constexpr int OpenFileLimit = 48;
  constexpr int Beyond = 8;
  constexpr int Freed = 10;
  constexpr auto Wait = std::chrono::seconds(5);
  const std::filesystem::path saved = file("after.json");
  // Started directly because startServing has no way to pass a limit of open files.
  StandinProcess process(folder_.path(), {"--headless", "--save-on-exit", saved.string()},
                         OpenFileLimit);
  ASSERT_TRUE(process.readLine()) << process.errorOutput();
  auto connections = connectPastTheLimit(process, socketPath().string(), OpenFileLimit, Beyond);
  // The newest connection is the one expected to find no descriptor left, while the oldest, asked
  // below, got its place before the shortage.
  EXPECT_EQ(connections.back()->readLine(Wait), BusyLine) << process.errorOutput();
  EXPECT_TRUE(connections.back()->isClosedByPeer(Wait));
  connections.front()->send(std::string(VersionRequest));
  EXPECT_EQ(connections.front()->readLine(Wait), VersionReply) << process.errorOutput();

  // Drops the ten oldest, which hold places, and not the newest, whose refusal means that closing
  // it would free nothing.
  connections.erase(connections.begin(), connections.begin() + Freed);
  EXPECT_TRUE(isServedOnceMore(socketPath())) << "a freed place is served again";

  process.signal(SIGTERM);
  ASSERT_EQ(process.waitForExit(Wait), 0) << process.errorOutput();
  EXPECT_TRUE(std::filesystem::exists(saved));
}

// Rather than say it serves and then refuse every peer as busy, it says that it cannot serve,
// and how many files it would need, which is then enough.
TEST_F(StandinProgramTest, refusesToStartWithAFileLimitThatLeavesNoRoomForAConnection) {
  constexpr std::string_view NoRoomText =
      "jed-standin: The limit of open files leaves no room for a single connection: ";
  constexpr std::string_view NeededText = " (the server needs at least ";
  // Each pass overwrites it, so the start after the loop uses the number reported under the limit
  // of 20. The ASSERT in the loop leaves the test before an unset value could be read.
  std::optional<int> needed;
  for (const int limit : {17, 20}) {
    SCOPED_TRACE(limit);
    StandinProcess process(folder_.path(), {"--headless"}, limit);
    EXPECT_EQ(process.waitForExit(), 1);
    // The program has already ended, so no waiting is needed: a ready line would be there by now.
    EXPECT_EQ(process.readLine(std::chrono::milliseconds(0)), std::nullopt) << "never said serving";
    const std::string error = process.errorOutput();
    const std::string expected = std::string(NoRoomText) + std::to_string(limit) + std::string(NeededText);
    ASSERT_TRUE(error.starts_with(expected)) << error;
    // Parsing starts right behind the expected text and stops at the first character that is not a
    // digit, so the rest of the sentence may follow the number.
    needed = std::stoi(error.substr(expected.size()));
    EXPECT_GT(*needed, limit);
    EXPECT_FALSE(std::filesystem::exists(socketPath()));
  }
  StandinProcess enough(folder_.path(), {"--headless"}, *needed);
  ASSERT_TRUE(enough.readLine()) << enough.errorOutput();
  RawConnection connection(socketPath().string());
  connection.send(std::string(VersionRequest));
  EXPECT_EQ(connection.readLine(std::chrono::seconds(5)), VersionReply);
}

TEST_F(StandinProgramTest, refusesConnectionsBeyondItsMostWithAReason) {
  // Has to equal the program's own limit: with a smaller number here the next connection would be
  // served, with a larger one the last of these would be refused.
  constexpr std::size_t MaxConnections = 256;
  constexpr auto Wait = std::chrono::seconds(5);
  const auto process = startServing({"--headless"});
  std::vector<std::unique_ptr<RawConnection>> connections;
  for (std::size_t index = 0; index < MaxConnections; ++index) {
    connections.push_back(std::make_unique<RawConnection>(socketPath().string()));
  }
  // Asking the 256th shows that the last place is really served, so the refusal of the 257th below
  // marks the exact limit.
  connections.back()->send(std::string(VersionRequest));
  EXPECT_EQ(connections.back()->readLine(Wait), VersionReply);

  RawConnection refused(socketPath().string());
  EXPECT_EQ(refused.readLine(Wait), BusyLine);
  EXPECT_TRUE(refused.isClosedByPeer(Wait));

  connections.front()->close();
  EXPECT_TRUE(isServedOnceMore(socketPath())) << "a freed place is served again";
}

TEST_F(StandinProgramTest, removesWhatSavesCutShortLeftBesideItsFiles) {
  standin::saveLevel(standin::makeSampleLevel(), file("level.json"));
  // These names consist of one of the program's two files, then ".saving-" and six letters or
  // digits. Of the names below, "level.json.saving-notes.txt" has a different ending and
  // "other.json.saving-Ab12Cd" belongs to a file that the program was not given, so both must
  // stay.
  const std::vector<std::string> leftovers = {"level.json.saving-Ab12Cd", "after.json.saving-x0Y1z2"};
  const std::vector<std::string> others = {"level.json.saving-notes.txt", "level.json.backup",
                                           "other.json.saving-Ab12Cd"};
  for (const auto& names : {leftovers, others}) {
    for (const std::string& name : names) std::ofstream(file(name)) << "{";
  }
  // The files are checked as soon as this returns, so the removal has to be finished before the
  // program says that it serves.
  const auto process = startServing({"--headless", "--level", file("level.json").string(),
                                     "--save-on-exit", file("after.json").string()});
  for (const std::string& name : leftovers) {
    EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
  }
  for (const std::string& name : others) {
    EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
  }
}

TEST_F(StandinProgramTest, refusesASecondInstanceAsAlreadyRunning) {
  const auto process = startServing({"--headless"});
  std::string errorOutput;
  EXPECT_EQ(runToEnd({"--headless"}, errorOutput), 1);
  EXPECT_EQ(errorOutput, "jed-standin: A server of this ProgID is already running: JED.App\n");
  // Connecting again proves that the refused instance did not remove or take over the socket of
  // the first on its way out.
  platform::SocketObjectFactory factory;
  EXPECT_EQ(call(factory.createObject("JED.App"), "Version", CallKind::Get).result, Variant(8.5))
      << "the first one still serves";
}

TEST_F(StandinProgramTest, endsOnSigtermOrSigintRemovingItsSocketAndSaving) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // The signal's number in the name keeps the second pass from reading the file that the first
    // one saved.
    const std::filesystem::path saved = file("saved-" + std::to_string(signal) + ".json");
    const auto process = startServing({"--headless", "--save-on-exit", saved.string()});
    {
      platform::SocketObjectFactory factory;
      const platform::ObjectRef level =
          objectOf(call(factory.createObject("JED.App"), "Level", CallKind::Get));
      call(level, "AddSector", CallKind::Get);
    }
    process->signal(signal);
    EXPECT_EQ(process->waitForExit(), 0) << process->errorOutput();
    EXPECT_FALSE(std::filesystem::exists(socketPath()));
    // The sample's one sector and the one added above make two, so the save holds the changes of
    // clients and not the level as it was at the start.
    EXPECT_EQ(standin::loadLevel(saved).sectors().size(), 2u);
  }
}

// A FIFO without a writer would hold the program in its open, before it serves anyone.
TEST_F(StandinProgramTest, exitsWithOneNamingTheFaultForBadOptionsOrABadLevelFile) {
  // A lone brace is one byte long, so the parser fails on reaching the end just after it, which
  // the message reports as byte 2.
  std::ofstream(file("bad.json")) << "{";
  ASSERT_EQ(::mkfifo(file("fifo.json").c_str(), 0600), 0);
  std::filesystem::create_directory(file("folder.json"));
  struct Case {
    std::vector<std::string> arguments;
    std::string firstLine;
  };
  const std::vector<Case> cases = {
      {{"--headless", "--colour"}, "jed-standin: unknown option \"--colour\""},
      {{"--headless", "--level", file("bad.json").string()},
       "jed-standin: Cannot load the level file \"" + file("bad.json").string() +
           "\": it is not JSON (syntax error at byte 2)."},
      {{"--headless", "--level", file("none.json").string()},
       "jed-standin: Cannot load the level file \"" + file("none.json").string() +
           "\": it cannot be read (No such file or directory)."},
      {{"--headless", "--level", file("fifo.json").string()},
       "jed-standin: Cannot load the level file \"" + file("fifo.json").string() +
           "\": it is not a regular file."},
      {{"--headless", "--level", file("folder.json").string()},
       "jed-standin: Cannot load the level file \"" + file("folder.json").string() +
           "\": it is not a regular file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    std::string errorOutput;
    EXPECT_EQ(runToEnd(c.arguments, errorOutput), 1);
    // Only the first line is compared, so the program may print more after it. Without a line end,
    // find returns npos and substr keeps the whole text.
    EXPECT_EQ(errorOutput.substr(0, errorOutput.find('\n')), c.firstLine);
    EXPECT_FALSE(std::filesystem::exists(socketPath()));
  }
}

}  // namespace
