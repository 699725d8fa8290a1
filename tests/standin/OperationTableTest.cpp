/*
 * Tests how automation objects look up an operation by name and check a call before running it.
 * Most cases go through the application object, and a surface object supplies operations with
 * integer and double parameters. The failures covered are an unknown name, a wrong call kind, a
 * wrong argument count and a wrong argument type, each with its own status and an empty
 * description. Where calls must have no effect, a LevelSnapshot taken beforehand is compared with
 * the level at the end.
 */
#include "standin/OperationTable.h"

#include "AutomationCall.h"
#include "LevelSnapshot.h"
#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"
#include "standin/SurfaceObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace standintest;
using platform::CallKind;
using platform::Variant;
namespace status = platform::status;

struct CallCase {
  std::string_view name;
  CallKind kind;
  std::vector<platform::Argument> args;
};

TEST(OperationTable, matchesNamesWithoutRegardToAsciiCase) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  for (std::string_view name : {"Version", "version", "VERSION", "vErSiOn"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(call(app, name, CallKind::Get).result, Variant(8.5));
  }
  call(app, "mapmode", CallKind::Put, {byValue(4)});
  // The value is read from the level and not through the object, which shows that the object works
  // on this very level.
  EXPECT_EQ(level.mapMode(), 4);
}

// Looking up a name must not run the operation: running SENDKEY, for instance, would add to the
// level's sent keys and so change the snapshot.
TEST(OperationTable, knowsItsNamesInAnyCaseWithoutRunningThem) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  const LevelSnapshot before(level);
  for (std::string_view name : {"Version", "mapmode", "SENDKEY", "UpdateMap"}) {
    EXPECT_TRUE(app->hasName(name)) << name;
  }
  // A prefix, an empty name and a trailing space do not match, and neither does NVertices, which
  // is an operation of surface objects.
  for (std::string_view name : {"Versio", "", "NVertices", "Version "}) {
    EXPECT_FALSE(app->hasName(name)) << name;
  }
  EXPECT_EQ(LevelSnapshot(level), before);
}

TEST(OperationTable, failsAnUnknownNameWithUnknownNameAndNoDescription) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  for (std::string_view name : {"Versio", "Versions", "", "NVertices", "Version "}) {
    SCOPED_TRACE(std::string(name));
    // The name is judged first: no call kind turns an unknown name into another status.
    for (CallKind kind : {CallKind::Get, CallKind::Method, CallKind::Put}) {
      expectFailure(app, name, kind, {}, status::UnknownName, "");
    }
  }
}

TEST(OperationTable, failsACallOfTheWrongKindWithMemberNotFound) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  // The kind is checked before the argument count. GetCurSF takes two arguments and is put here
  // with one, yet the status is MemberNotFound and not BadParamCount.
  const std::vector<CallCase> cases = {
      {"Version", CallKind::Put, {byValue(1.0)}},
      {"Version", CallKind::Method, {}},
      {"Level", CallKind::Method, {}},
      {"GetCurSF", CallKind::Put, {byRef(0)}},
      {"UpdateMap", CallKind::Put, {byValue(0)}},
      {"MapMode", CallKind::Method, {byValue(1)}},
  };
  const LevelSnapshot before(level);
  for (const CallCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(platform::callKindName(c.kind)));
    expectFailure(app, c.name, c.kind, c.args, status::MemberNotFound, "");
  }
  EXPECT_EQ(LevelSnapshot(level), before);
}

// A method may be called with the Get kind and still runs in full: the key ends up in the level.
// The reverse is refused, as the previous test shows for calling Version as a method.
TEST(OperationTable, answersAGetCallOfAMethod) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  call(app, "SendKey", CallKind::Get, {byValue(0), byValue(65)});
  EXPECT_EQ(level.sentKeys().size(), 1u);
}

TEST(OperationTable, failsTheWrongNumberOfArgumentsWithBadParamCount) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  // GetCurSF takes two arguments, so it is tried with one fewer and one more. A put takes exactly
  // one, the new value, so none and two both fail.
  const std::vector<CallCase> cases = {
      {"GetCurSF", CallKind::Method, {byRef(0)}},
      {"GetCurSF", CallKind::Method, {byRef(0), byRef(0), byRef(0)}},
      {"SendKey", CallKind::Method, {}},
      {"UpdateMap", CallKind::Method, {byValue(1)}},
      {"Version", CallKind::Get, {byValue(1)}},
      {"MapMode", CallKind::Put, {}},
      {"MapMode", CallKind::Put, {byValue(1), byValue(1)}},
  };
  const LevelSnapshot before(level);
  for (const CallCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.args.size()));
    expectFailure(app, c.name, c.kind, c.args, status::BadParamCount, "");
  }
  EXPECT_EQ(LevelSnapshot(level), before);
}

TEST(OperationTable, failsAnArgumentOfTheWrongTypeWithTypeMismatch) {
  struct Case {
    std::string name;
    std::string_view operation;
    std::vector<platform::Argument> args;
    std::size_t wrongArgument;
  };
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef surface = standin::makeSurfaceObject(level, 0, 3);
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  // The last field is the zero-based index of the argument to be blamed. References must hold
  // exactly the parameter's type, so an integer is refused for a double and a double for an
  // integer. 4294967296 is 2 to the power 32: a whole number, but too large for 32 bits. When two
  // arguments are wrong, the earlier one is reported.
  const std::vector<Case> cases = {
      {"&i passed by value", "SetCurSF", {byValue(0), byRef(2)}, 0},
      {"&i passed as a double", "SetCurSF", {byRef(0), byRef(2.0)}, 1},
      {"&i passed as text", "SetCurSF", {byRef(0), byRef("2")}, 1},
      {"&d passed as an integer", "GetNormal", {byRef(0.0), byRef(0), byRef(0.0)}, 1},
      {"&d passed by value", "GetNormal", {byRef(0.0), byRef(0.0), byValue(0.0)}, 2},
      {"i passed as a fraction", "InsertVertex", {byValue(0.5), byValue(0)}, 0},
      {"i passed as text", "InsertVertex", {byValue("0"), byValue(0)}, 0},
      {"i passed as a boolean", "InsertVertex", {byValue(false), byValue(0)}, 0},
      {"i passed as null", "InsertVertex", {byValue(platform::NullValue{}), byValue(0)}, 0},
      {"i beyond 32 bits", "InsertVertex", {byValue(0), byValue(4294967296.0)}, 1},
      {"i passed as NaN", "InsertVertex", {byValue(0), byValue(std::nan(""))}, 1},
      {"both wrong: the first is named", "InsertVertex", {byValue("0"), byValue(0.5)}, 0},
  };
  const LevelSnapshot before(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetCurSF belongs to the application object; the other operations in the table belong to the
    // surface.
    const platform::ObjectRef& object = c.operation == "SetCurSF" ? app : surface;
    expectFailure(object, c.operation, CallKind::Method, c.args, status::TypeMismatch, "");
    // The rows are const, so the direct call gets a copy that it may modify.
    std::vector<platform::Argument> sent = c.args;
    try {
      // The call is repeated without the helper because expectFailure is given only the status and
      // description, while the argument index is carried by the exception.
      object->invoke(c.operation, CallKind::Method, sent);
    } catch (const platform::ArgumentTypeError& error) {
      EXPECT_EQ(error.argumentIndex(), c.wrongArgument);
    }
  }
  EXPECT_EQ(LevelSnapshot(level), before);
}

}  // namespace
