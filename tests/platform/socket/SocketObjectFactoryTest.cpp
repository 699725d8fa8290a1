/*
 * Exercises the client side of automation over a local socket. Tests of what calls mean use a real
 * server with an EchoObject behind it, while tests of broken replies and of the exact request text
 * use a FakeServer with prepared answers. Where a server takes part, the runtime dir comes first,
 * then the server, then the factory, because createObject looks for the server's socket in that
 * folder. Locals are destroyed in reverse, so the client objects are gone before the server's
 * thread is joined.
 */
#include "platform/socket/SocketObjectFactory.h"

#include "platform/AutomationError.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/WireCodec.h"
#include "tests/support/ErrorAssert.h"
#include "tests/platform/socket/FakeServer.h"
#include "tests/platform/socket/ServerThread.h"
#include "tests/support/EchoObject.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace platform;
using platformtest::EchoObject;
using platformtest::expectAutomationError;
using platformtest::expectThrowsWithText;
using platformtest::FakeServer;
using platformtest::ServerThread;
using platformtest::TestRuntimeDir;

constexpr std::string_view ProgId = "Test.Echo";

// The arguments are taken by value, so anything written back to a by-reference one is lost here.
// Tests that look at such results call invoke directly.
Variant callMethod(const ObjectRef& object, std::string_view name, std::vector<Argument> args = {}) {
  return object->invoke(name, CallKind::Method, args);
}

TEST(SocketObjectFactory, passesByReferenceArgumentsBothWays) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  SocketObjectFactory factory;
  const ObjectRef echo = factory.createObject(ProgId);

  // The flag beside each value says whether it is passed by reference. The third is not, so the
  // caller's 5 must stay 5 while 21 comes back as 42.
  std::vector<Argument> args{{std::int32_t{21}, true},
                             {0.1, true},
                             {std::int32_t{5}, false},
                             {-std::numeric_limits<double>::denorm_min(), true}};
  EXPECT_EQ(echo->invoke("double", CallKind::Method, args), Variant());
  EXPECT_EQ(args[0].value, Variant(std::int32_t{42}));
  EXPECT_EQ(args[1].value, Variant(0.2));
  EXPECT_EQ(args[2].value, Variant(std::int32_t{5}));
  // The smallest subnormal doubled and negated has the bits 0x8000000000000002, so rounding or
  // flushing to zero on the way would show.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(args[3].value.as<double>()),
            std::bit_cast<std::uint64_t>(-2 * std::numeric_limits<double>::denorm_min()));
  EXPECT_EQ(callMethod(echo, "Echo", {{Currency{8500}, false}}), Variant(Currency{8500}));
}

TEST(SocketObjectFactory, bringsByReferenceValuesTheServerKeepsBackBitForBit) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  SocketObjectFactory factory;
  const ObjectRef echo = factory.createObject(ProgId);
  using Limits = std::numeric_limits<double>;
  // These are values a textual format loses easily: JSON has no literal for NaN or the infinities,
  // the sign of -0.0 is soon dropped, and 0.1 has no exact binary form.
  const double doubles[] = {Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(),
                            -Limits::infinity(), -0.0, Limits::denorm_min(), Limits::max(),
                            Limits::lowest(), 0.1};
  const std::int32_t integers[] = {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                   std::numeric_limits<std::int32_t>::max()};
  for (double value : doubles) {
    SCOPED_TRACE(value);
    std::vector<Argument> args{{value, true}};
    echo->invoke("Echo", CallKind::Method, args);
    // NaN compares unequal even to itself, and its exact bits are not asked for, only that it is
    // still a NaN.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(args[0].value.as<double>()));
      continue;
    }
    // Bits are compared because -0.0 == 0.0 holds and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(args[0].value.as<double>()),
              std::bit_cast<std::uint64_t>(value));
  }
  for (std::int32_t value : integers) {
    std::vector<Argument> args{{value, true}};
    echo->invoke("Echo", CallKind::Method, args);
    EXPECT_EQ(args[0].value, Variant(value));
  }
}

TEST(SocketObjectFactory, passesTheServersFailuresOn) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  SocketObjectFactory factory;
  const ObjectRef echo = factory.createObject(ProgId);

  expectAutomationError([&] { callMethod(echo, "Fail"); }, status::Exception,
                        "Sector 40 does not exist.");
  expectAutomationError([&] { callMethod(echo, "Throw"); }, status::Exception, "plain failure");
  expectAutomationError([&] { callMethod(echo, "NoSuchThing"); }, status::UnknownName, "");
  // A failure the server reports is a valid reply, so the connection still works after three of
  // them.
  EXPECT_EQ(callMethod(echo, "Echo", {{std::int32_t{3}, false}}), Variant(std::int32_t{3}));
}

TEST(SocketObjectFactory, releasesObjectResultsAsTheirLastReferenceGoes) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  SocketObjectFactory factory;
  const ObjectRef root = factory.createObject(ProgId);

  ObjectRef first = callMethod(root, "Child").as<ObjectRef>();
  ObjectRef second = callMethod(root, "Child").as<ObjectRef>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(callMethod(first, "Echo", {{"from the child", false}}), Variant("from the child"));
  EXPECT_EQ(callMethod(root, "LiveChildren"), Variant(std::int32_t{2}));

  // An object result passed back as an argument is the server's own object again.
  const ObjectRef echoed = callMethod(root, "Echo", {{first, false}}).as<ObjectRef>();
  // The object comes back as a new one on the client side, so the pointers differ although both
  // stand for the same child on the server.
  EXPECT_NE(echoed, first);
  EXPECT_EQ(callMethod(echoed, "Value"), Variant(std::int32_t{0}));

  // The copy shares the client object with `first`, so resetting `first` releases nothing and the
  // count stays 2. `second` has no other holder, and its reset takes the count to 1.
  const ObjectRef copy = first;
  first.reset();
  EXPECT_EQ(callMethod(root, "LiveChildren"), Variant(std::int32_t{2}));
  second.reset();
  // No waiting is needed, as the release goes out on the same connection ahead of this request.
  EXPECT_EQ(callMethod(root, "LiveChildren"), Variant(std::int32_t{1}));
}

TEST(SocketObjectFactory, refusesProgIdsThatAreNoPlainName) {
  const TestRuntimeDir runtime;
  // The folder is in place, so the name alone is the reason for each refusal. A name such as
  // "../Test.Echo" would lead to a path outside the folder.
  runtime.makeFolder();
  SocketObjectFactory factory;
  for (const std::string_view progId : {"", ".", "..", "a/b", "../Test.Echo"}) {
    SCOPED_TRACE(std::string(progId));
    expectThrowsWithText<ObjectCreationError>(
        [&] { factory.createObject(progId); },
        "The ProgID is not a plain name: " + std::string(progId));
  }
}

// Each step clears the cause of the error before it and so meets the next one: no folder, then no
// socket, then a dead socket. The order of the steps therefore matters.
TEST(SocketObjectFactory, cannotCreateWithoutALiveServerInASafeFolder) {
  const TestRuntimeDir runtime;
  SocketObjectFactory factory;
  const std::string folder = runtime.folder();
  expectThrowsWithText<ObjectCreationError>(
      [&] { factory.createObject(ProgId); },
      "The runtime folder cannot be read: " + folder + " (No such file or directory)");

  runtime.makeFolder(0700);
  expectThrowsWithText<ObjectCreationError>(
      [&] { factory.createObject(ProgId); },
      "No server of this ProgID is running: " + std::string(ProgId));

  // A socket nobody listens on any more refuses the connection.
  listenLocal(folder + "/" + std::string(ProgId));
  // The listener made above was a temporary and closed at once, but its socket file stays behind,
  // which is what tells this case from a server that is not running.
  expectThrowsWithText<ObjectCreationError>(
      [&] { factory.createObject(ProgId); },
      "The server of this ProgID refused the connection: " + std::string(ProgId));

  ::chmod(folder.c_str(), 0755);
  // The dead socket is still there, yet the folder's mode is what gets reported, so the folder
  // must be checked before any connection is tried.
  expectThrowsWithText<ObjectCreationError>(
      [&] { factory.createObject(ProgId); },
      "The runtime folder is open to group or others: " + folder);
}

TEST(SocketObjectFactory, refusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a folder away";
  }
  const TestRuntimeDir runtime;
  const std::string folder = runtime.makeFolder();
  // Any owner other than the caller would do; root's own uid is 0, so 65534 is a stranger's.
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  SocketObjectFactory factory;
  expectThrowsWithText<ObjectCreationError>(
      [&] { factory.createObject(ProgId); },
      "The runtime folder belongs to another user: " + folder);
}

// Builds one reply line, newline included, since the fake server sends its entries as they stand.
// `rest` goes in unchecked, so a caller can leave fields out or break them: reply(2) gives
// {"id":2,"result":{"int":1}}.
std::string reply(int id, std::string_view rest = R"("result":{"int":1})") {
  return "{\"id\":" + std::to_string(id) + "," + std::string(rest) + "}\n";
}

// Each fault fails the call it hits with CallFailed and leaves the connection closed.
TEST(SocketObjectFactory, failsTheCallAndThenTheConnectionOnAnyFault) {
  const struct {
    const char* name;
    // Entries without a newline leave the reply unended. As the script then runs out, the server
    // closes, which gives both the empty reply and the one cut off in the middle.
    std::vector<std::string> script;
    // The last three rows pass an argument by reference, because the reply then owes a value for
    // it in "refs"; the same reply(1) would do for a call without one.
    std::vector<Argument> args;
  } cases[] = {
      {"malformed reply", {"{\"id\":1,\n"}, {}},
      {"no JSON object", {"[1]\n"}, {}},
      {"oversized reply", {reply(1, "\"result\":{\"string\":\"" + std::string(MaxLineBytes, 'x') +
                                        "\"}")},
       {}},
      {"oversized reply still unended", {std::string(MaxLineBytes + 1, 'x')}, {}},
      {"wrong id", {reply(2)}, {}},
      {"closed before replying", {""}, {}},
      {"died mid-reply", {"{\"id\":1,\"res"}, {}},
      {"handle 0 as a new object", {reply(1, R"("result":{"object":0})")}, {}},
      {"refs left out", {reply(1)}, {{std::int32_t{1}, true}}},
      {"refs too short", {reply(1, R"("result":{"int":1},"refs":[])")}, {{std::int32_t{1}, true}}},
      {"by-reference ref null",
       {reply(1, R"("result":{"int":1},"refs":[null])")}, {{std::int32_t{1}, true}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const TestRuntimeDir runtime;
    FakeServer fake(runtime.makeFolder() + "/" + std::string(ProgId), row.script);
    SocketObjectFactory factory;
    // Creating the object sends no line, so the single script entry is left to answer the invoke
    // below.
    const ObjectRef object = factory.createObject(ProgId);
    // The call gets a copy, which keeps the row's values for the comparison at the end.
    std::vector<Argument> args = row.args;
    expectAutomationError([&] { object->invoke("Echo", CallKind::Method, args); },
                          status::CallFailed, "");
    // This status, unlike the CallFailed before it, says that there is no connection left to use.
    expectAutomationError([&] { callMethod(object, "Echo"); }, status::ServerUnavailable, "");
    EXPECT_EQ(fake.receivedLines().size(), 1U);
    if (!row.args.empty()) {
      // A failed call must not write back part of a reply, so the by-reference 1 is still 1.
      EXPECT_EQ(args[0].value, row.args[0].value);
    }
  }
}

TEST(SocketObjectFactory, sendsOneRequestAtATimeWithRisingIds) {
  const TestRuntimeDir runtime;
  // The fake server spends one entry on every line it reads, and a release is a line without a
  // reply. The empty third entry stands for that, so reply(3) meets the third request.
  FakeServer fake(runtime.makeFolder() + "/" + std::string(ProgId),
                  {reply(1, R"("result":{"object":4})"),
                   reply(2, R"("result":{"int":1},"refs":[{"double":1.0}])"), "", reply(3)});
  SocketObjectFactory factory;
  const ObjectRef root = factory.createObject(ProgId);
  ObjectRef child = callMethod(root, "Child").as<ObjectRef>();
  std::vector<Argument> args{{0.5, true}};
  // The first reply named the child object 4, and this call must carry that number, while calls on
  // the root carry 0. The answer's "refs" then replaces 0.5 with 1.0.
  EXPECT_EQ(child->invoke("Value", CallKind::Put, args), Variant(std::int32_t{1}));
  EXPECT_EQ(args[0].value, Variant(1.0));
  // The last reference goes here, which sends the release. It carries no id, so the next request
  // is number 3.
  child.reset();
  EXPECT_EQ(root->invoke("Value", CallKind::Get, {}), Variant(std::int32_t{1}));
  // Asking for the lines joins the server's thread, which ends by itself once its four entries are
  // spent, even with the client still connected.
  EXPECT_EQ(fake.receivedLines(),
            (std::vector<std::string>{
                R"({"id":1,"object":0,"name":"Child","kind":"method","args":[]})",
                R"({"id":2,"object":4,"name":"Value","kind":"put","args":[{"double":0.5,"ref":true}]})",
                R"({"release":4})",
                R"({"id":3,"object":0,"name":"Value","kind":"get","args":[]})"}));
}

TEST(SocketObjectFactory, leavesObjectsThatOutliveItFailingCleanly) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  ObjectRef root;
  ObjectRef child;
  {
    SocketObjectFactory factory;
    root = factory.createObject(ProgId);
    child = callMethod(root, "Child").as<ObjectRef>();
  }
  // The server is still running at this point. It is the end of the factory that cut these objects
  // off, and they must answer with an error instead of touching what is gone.
  expectAutomationError([&] { callMethod(root, "Echo"); }, status::ServerUnavailable, "");
  expectAutomationError([&] { callMethod(child, "Echo"); }, status::ServerUnavailable, "");
}

TEST(SocketObjectFactory, refusesToPassAnObjectOfAnotherConnection) {
  const TestRuntimeDir runtime;
  const ServerThread server(ProgId, std::make_shared<EchoObject>());
  SocketObjectFactory factory;
  const ObjectRef first = factory.createObject(ProgId);
  // Both roots are object 0 on their own connections, so sending the number of `second` over the
  // connection of `first` would silently name the wrong object.
  const ObjectRef second = factory.createObject(ProgId);
  // This one lives in the test itself and came from no server at all.
  const ObjectRef local = std::make_shared<EchoObject>();
  for (const ObjectRef& foreign : {second, local}) {
    expectAutomationError([&] { callMethod(first, "Echo", {{foreign, false}}); },
                          status::TypeMismatch,
                          "An object can only be passed to the server it came from");
  }
  // The refusal ends just the one call, unlike a faulty reply, which closes the connection.
  EXPECT_EQ(callMethod(first, "Echo", {{"still open", false}}), Variant("still open"));
}

}  // namespace
