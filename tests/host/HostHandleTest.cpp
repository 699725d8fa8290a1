/*
 * Drives HostHandle against objects scripted in the tests, where a name is bound to a lambda that
 * returns a variant, writes to its arguments or throws an AutomationError. Calls go through a
 * handle, and a failure must come back as a HostError with the expected text. The tests on receive
 * mostly use a host that records the number of each released object, which shows when a handle
 * lets go of what it held.
 */
#include "host/HostHandle.h"

#include "host/HostError.h"
#include "platform/SystemText.h"
#include "tests/support/ScriptedObject.h"
#include "tests/support/ErrorAssert.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace host {
namespace {

using platform::AutomationError;
using platformtest::expectThrowsWithText;
using testsupport::RecordingHost;
using testsupport::ScriptedObject;

std::shared_ptr<ScriptedObject> failingWith(std::uint32_t code, std::string description) {
  auto object = std::make_shared<ScriptedObject>();
  // The return type is spelled out because a body that only throws would be deduced as void. Code
  // and description are captured by copy, as the lambda outlives the parameters.
  object->on("Fail", [=](auto) -> platform::Variant { throw AutomationError(code, description); });
  return object;
}

TEST(HostHandle, failureTextsFollowTheHostLinkRules) {
  struct Case {
    const char* name;
    std::uint32_t code;
    std::string description;
    std::string text;
  };
  // Stops, blanks and control characters are cut from the end only, so "1.5" and an inner CR LF
  // survive. The text ending in a NUL is built with its length, 9 characters to keep plus 4
  // control characters, since a string made from the bare literal would stop before the NUL.
  const Case cases[] = {
      {"description kept", 0x80020009, "Sector 40 does not exist", "Sector 40 does not exist"},
      {"trailing full stops and blanks cut", 0x80020009, "No such vertex. . ..  ", "No such vertex"},
      {"inner full stops kept", 0x80020009, "Vertex 1.5 is odd.", "Vertex 1.5 is odd"},
      {"a system text's CR LF cut", 0x80020009, "The parameter is incorrect.\r\n",
       "The parameter is incorrect"},
      {"tabs, line feeds and stops cut in any mix", 0x80020009, "Level is locked\t.\n. \r",
       "Level is locked"},
      {"other control characters cut", 0x80020009, std::string("No sector\x01\x1f\x7f\0", 13),
       "No sector"},
      {"inner control characters kept", 0x80020009, "Line one\r\nline two", "Line one\r\nline two"},
      {"unknown code in lower-case hex", 0x8000ABCD, "", "OLE error 8000abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostHandle handle(failingWith(c.code, c.description));
    expectThrowsWithText<HostError>([&] { handle.call("Fail", CallKind::Method); }, c.text);
  }
}

// Each platform words its own texts (their tables are tested with the platform); the host link
// shows them as they stand.
TEST(HostHandle, showsTheSystemsTextForACodeWithoutDescription) {
  for (std::uint32_t code : {0x80020009u, 0x80020005u, 0x8002000Eu, 0x80020003u, 0x800706BEu,
                             0x800706BAu, 0x80004005u, 0x80070005u}) {
    SCOPED_TRACE(code);
    const std::string system = platform::systemText(code);
    char number[32];
    std::snprintf(number, sizeof number, "OLE error %.8x", code);
    // A description that is empty or is cut away to nothing counts as none. The system's text for
    // the code is then expected, or the number in eight hex digits where the system has no text.
    for (const char* description : {"", " . ", "\r\n"}) {
      HostHandle handle(failingWith(code, description));
      expectThrowsWithText<HostError>([&] { handle.call("Fail", CallKind::Method); },
                                      system.empty() ? number : system);
    }
  }
}

TEST(HostHandle, namesTheOperationWhenTheHostLacksIt) {
  HostHandle handle(std::make_shared<ScriptedObject>());
  expectThrowsWithText<HostError>([&] { handle.call("GetNormal", CallKind::Method); },
                                  "Method 'GetNormal' not supported by automation object");
}

TEST(HostHandle, refusesCallsWhenEmpty) {
  HostHandle empty;
  HostHandle receiver;
  expectThrowsWithText<HostError>([&] { empty.call("Level", CallKind::Get); },
                                  "Variant does not reference an automation object");
  expectThrowsWithText<HostError>([&] { receiver.receive(empty, "Level", CallKind::Get); },
                                  "Variant does not reference an automation object");
}

TEST(HostHandle, writesByReferenceResultsIntoTheCallersVariables) {
  auto object = std::make_shared<ScriptedObject>();
  object->on("Swap", [](std::span<platform::Argument> args) {
    std::swap(args[0].value, args[1].value);
    args[2].value = 2.5;  // a float stored into an integer rounds half to even
    return platform::Variant();
  });
  HostHandle handle(object);
  double x = 1.25;
  std::int32_t rounded = 0;
  double y = -0.0;
  handle.call("Swap", CallKind::Method, {byRef(x), byRef(y), byRef(rounded)});
  EXPECT_EQ(x, 0.0);
  // -0.0 equals 0.0 in the check above, so only the sign bit shows that y's negative zero arrived
  // in x unchanged.
  EXPECT_TRUE(std::signbit(x));
  EXPECT_EQ(y, 1.25);
  EXPECT_EQ(rounded, 2);
}

// In each case the first result converts and the second does not, so writing the results one by
// one would already have changed x, in the first case from 7.25 to 3.5. Every result has to be
// converted before a variable is written.
TEST(HostHandle, changesNoVariableWhenAByReferenceResultCannotBeConverted) {
  struct Case {
    const char* name;
    platform::Variant first;
    platform::Variant second;
    const char* text;
  };
  const Case cases[] = {
      {"text that is no number", platform::Variant(3.5), platform::Variant("ten"),
       "Could not convert variant of type (String) into type (Integer)"},
      {"a float beyond 32 bits", platform::Variant(9.0), platform::Variant(4294967296.0),
       "Overflow while converting variant of type (Double) into type (Integer)"},
      {"nothing at all", platform::Variant(-1.0), platform::Variant(),
       "Could not convert variant of type (Empty) into type (Integer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto object = std::make_shared<ScriptedObject>();
    object->on("GetVertex", [&](std::span<platform::Argument> args) {
      args[0].value = c.first;
      args[1].value = c.second;
      return platform::Variant();
    });
    HostHandle handle(object);
    double x = 7.25;
    std::int32_t vertex = 4;
    expectThrowsWithText<HostError>(
        [&] { handle.call("GetVertex", CallKind::Method, {byRef(x), byRef(vertex)}); }, c.text);
    EXPECT_EQ(x, 7.25);
    EXPECT_EQ(vertex, 4);
  }
}

// The order of the members matters: host must exist before root is created from it, and the
// handles are destroyed before the host that records their releases. root takes object number 0,
// so the objects received later count from 1.
struct Receiving {
  RecordingHost host;
  platform::ObjectRef root = host.createObject("JED.App");
  HostHandle source{root};
  HostHandle receiver;

  explicit Receiving(std::shared_ptr<ScriptedObject> object) : host(std::move(object)) {}
};

std::shared_ptr<ScriptedObject> objectGiver() {
  auto object = std::make_shared<ScriptedObject>();
  // The lambda is kept by the object itself, so capturing a shared pointer would form a cycle and
  // the object would never be freed. The weak one can be locked as long as someone else holds the
  // object.
  std::weak_ptr<ScriptedObject> self = object;
  object->on("Give", [self](auto) { return platform::Variant(platform::ObjectRef(self.lock())); });
  object->on("Fail", [](auto) -> platform::Variant {
    throw AutomationError(platform::status::Exception, "Level is locked.");
  });
  return object;
}

TEST(HostHandle, releasesTheObjectHeldBeforeOnAssignment) {
  Receiving r(objectGiver());
  r.receiver.receive(r.source, "Give", CallKind::Get);
  ASSERT_TRUE(r.receiver.hasObject());
  EXPECT_TRUE(r.host.releases().empty());
  r.receiver.receive(r.source, "Give", CallKind::Get);
  EXPECT_EQ(r.host.releases(), std::vector<int>{1});
  r.receiver.release();
  EXPECT_EQ(r.host.releases(), (std::vector<int>{1, 2}));
}

TEST(HostHandle, isEmptiedWhenTheCallFailsAfterTheNameResolved) {
  Receiving r(objectGiver());
  r.receiver.receive(r.source, "Give", CallKind::Get);
  expectThrowsWithText<HostError>([&] { r.receiver.receive(r.source, "Fail", CallKind::Get); },
                                  "Level is locked");
  // The name resolves and the call itself throws; by then object 1 has been given up, and the
  // receiver does not get it back.
  EXPECT_FALSE(r.receiver.hasObject());
  EXPECT_EQ(r.host.releases(), std::vector<int>{1});
}

TEST(HostHandle, keepsObjectWhenNameIsUnknown) {
  Receiving r(objectGiver());
  r.receiver.receive(r.source, "Give", CallKind::Get);
  // From here the lookup of the name fails, and at that stage the receiver still keeps its object,
  // unlike after a failure in the call itself.
  r.host.forgetName("Give");
  expectThrowsWithText<HostError>([&] { r.receiver.receive(r.source, "Give", CallKind::Get); },
                                  "Method 'Give' not supported by automation object");
  EXPECT_TRUE(r.receiver.hasObject());
  EXPECT_TRUE(r.host.releases().empty());
}

TEST(HostHandle, holdsNothingForAResultThatIsNoObject) {
  auto object = std::make_shared<ScriptedObject>();
  object->on("Count", [](auto) { return platform::Variant(7); });
  HostHandle source(object);
  // The receiver starts with an object, so the check shows that the integer result emptied it and
  // not that it was empty all along.
  HostHandle receiver(object);
  receiver.receive(source, "Count", CallKind::Get);
  EXPECT_FALSE(receiver.hasObject());
}

}  // namespace
}  // namespace host
