#include "host/HostError.h"
#include "host/HostHandle.h"
#include "host/VariantConversion.h"
#include "platform/AutomationError.h"
#include "platform/SystemText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComObjectFactory.h"
#include "tests/standin/com/ComServerSession.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using host::byRef;
using host::byValue;
using host::CallKind;
using host::HostHandle;

// The project's own client, made by its factory, against jed-standin.exe in a process of its own.
using ComClientAndStandin = standintest::ComServerSession;

// Starts from -1 so that a call which stored nothing cannot look like a real selection.
std::pair<std::int32_t, std::int32_t> selectionOf(const HostHandle& application) {
  std::int32_t sector = -1, surface = -1;
  application.call("GetCurSF", CallKind::Method, {byRef(sector), byRef(surface)});
  return {sector, surface};
}

// A failure without a description shows the system's text for its code, where the system has
// one (wine has none for these).
std::string textOfCode(std::uint32_t code) {
  // An empty system text falls through to the code itself, written as eight hexadecimal digits:
  // 0x80020003 gives "OLE error 80020003".
  if (std::string text = platform::systemText(code); !text.empty()) return text;
  char text[32];
  std::snprintf(text, sizeof text, "OLE error %.8x", code);
  return text;
}

TEST_F(ComClientAndStandin, createsJedAppByProgIdAndCallsItAcrossProcesses) {
  platform::ComObjectFactory factory;
  HostHandle application(factory.createObject("JED.App"));
  // Makes sure that the calls below go through the COM client and not through some other kind of
  // object.
  ASSERT_NE(dynamic_cast<platform::ComObject*>(application.object().get()), nullptr);

  EXPECT_EQ(application.call("Version", CallKind::Get), platform::Variant(8.5));
  EXPECT_EQ(selectionOf(application), std::make_pair(0, 3));
  HostHandle level;
  level.receive(application, "Level", CallKind::Get);
  std::int32_t sector = 0, surface = 3;
  HostHandle wall;
  wall.receive(level, "GetSurface", CallKind::Method, {byRef(sector), byRef(surface)});
  EXPECT_EQ(host::toInteger(wall.call("NVertices", CallKind::Get)), 4);
  // 9 cannot occur in a unit normal, so a component that the call failed to write back would show.
  double x = 9, y = 9, z = 9;
  wall.call("GetNormal", CallKind::Method, {byRef(x), byRef(y), byRef(z)});
  EXPECT_EQ(x, -1.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);

  // A second object of the same factory reaches the same server and level.
  HostHandle second(factory.createObject("JED.App"));
  // The sample level holds only sector 0, so the new one gets index 1. It is added through the
  // first application's level and then fetched through the second's, which works only if both
  // reach the same level.
  EXPECT_EQ(host::toInteger(level.call("AddSector", CallKind::Get)), 1);
  HostHandle added;
  std::int32_t addedSector = 1;
  HostHandle secondLevel;
  secondLevel.receive(second, "Level", CallKind::Get);
  added.receive(secondLevel, "GetSector", CallKind::Method, {byRef(addedSector)});
  EXPECT_TRUE(added.hasObject());
}

TEST_F(ComClientAndStandin, failsBadCallsWithTheirTextsAndServesOn) {
  platform::ComObjectFactory factory;
  HostHandle application(factory.createObject("JED.App"));
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string text;
  };
  // The expected texts are looked up at run time because the wording depends on the system.
  const std::string typeMismatch = textOfCode(platform::status::TypeMismatch);
  const std::string badCount = textOfCode(platform::status::BadParamCount);
  // Sector 40 does not exist in the sample level. The calls below take these variables by
  // reference, so the check after the loop can tell whether a failed call changed the sector.
  std::int32_t sector = 40, surface = 0;
  const Case cases[] = {
      {"text that is no number for an integer by reference",
       [&] {
         application.call("SetCurSF", CallKind::Method,
                          {host::HostArgument::value(platform::Variant("three")), byRef(surface)});
       },
       typeMismatch},
      {"text for an integer",
       [&] {
         application.call("SendKey", CallKind::Method,
                          {byValue(0), host::HostArgument::value(platform::Variant("A"))});
       },
       typeMismatch},
      {"too few", [&] { application.call("GetCurSF", CallKind::Method, {byRef(sector)}); }, badCount},
      {"an index to a property that is no collection",
       [&] { application.call("Version", CallKind::Get, {byValue(1)}); },
       textOfCode(DISP_E_NOTACOLLECTION)},
      {"an unknown name", [&] { application.call("Versio", CallKind::Get); },
       "Method 'Versio' not supported by automation object"},
      {"a refused operation",
       [&] { application.call("SetCurSF", CallKind::Method, {byRef(sector), byRef(surface)}); },
       "Sector 40 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platformtest::expectThrowsWithText<host::HostError>(c.call, c.text);
  }
  EXPECT_EQ(sector, 40) << "a failed call stores nothing by reference";

  HostHandle level;
  level.receive(application, "Level", CallKind::Get);
  // Keeps a reference of its own, so that the handle can be compared with the very object it held
  // before the failure.
  const platform::ObjectRef levelObject = level.object();
  // The two failures differ in when they occur. The misspelt name fails while it is being looked
  // up, before the handle is touched; SetCurSF is found and then refused because of sector 40, by
  // which time the handle has been emptied.
  EXPECT_THROW(level.receive(application, "Levle", CallKind::Get), host::HostError);
  EXPECT_EQ(level.object(), levelObject) << "an unknown name keeps the handle";
  EXPECT_THROW(level.receive(application, "SetCurSF", CallKind::Method, {byRef(sector), byRef(surface)}),
               host::HostError);
  EXPECT_FALSE(level.hasObject()) << "a call that fails once its name is known empties it";

  EXPECT_EQ(selectionOf(application), std::make_pair(0, 3)) << "it still serves, unchanged";
}

}  // namespace
