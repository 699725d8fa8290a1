/*
 * Drives the application object by member name, as an automation client would, and checks the
 * effect on the level behind it. Each test makes a sample level, wraps it with
 * makeApplicationObject and then works on both: calls go in through the object, and the level is
 * changed or examined directly. The object and the level must therefore share one state and not
 * hold copies. Refused calls are also checked for leaving that state alone.
 */
#include "standin/ApplicationObject.h"

#include "AutomationCall.h"
#include "LevelSnapshot.h"
#include "standin/LevelListener.h"
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

namespace {

using namespace standintest;
using platform::CallKind;
using platform::Variant;
namespace status = platform::status;

// Counts the two notifications apart, so a test can tell a mere redraw from a change of the level.
struct CountingListener : standin::LevelListener {
  void levelChanged() override { ++changes; }
  void redrawRequested() override { ++redraws; }
  int changes = 0;
  int redraws = 0;
};

TEST(ApplicationObject, reportsTheVersionItWasGivenWithItsType) {
  const std::vector<Variant> versions = {Variant(8.5), Variant(platform::Currency{8500}),
                                         Variant("0.85"), Variant(platform::NullValue{}),
                                         Variant()};
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  for (const Variant& version : versions) {
    SCOPED_TRACE(std::string(platform::typeName(version.type())));
    // The version is set after the object was made, so the object has to ask the level at the time
    // of the call. The values differ in type as well as content, and none may be converted on the
    // way.
    level.setVersion(version);
    EXPECT_EQ(call(app, "Version", CallKind::Get).result, version);
  }
}

TEST(ApplicationObject, storesTheMapModeFromAnIntegerOrAnIntegralDouble) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  call(app, "MapMode", CallKind::Put, {byValue(1)});
  EXPECT_EQ(level.mapMode(), 1);
  // A double is accepted if it is a whole number, and is kept as an integer: 3.0 goes in and
  // Variant(3) comes out.
  call(app, "MapMode", CallKind::Put, {byValue(3.0)});
  EXPECT_EQ(level.mapMode(), 3);
  EXPECT_EQ(call(app, "MapMode", CallKind::Get).result, Variant(3));
  expectFailure(app, "MapMode", CallKind::Put, {byValue(1.5)}, status::TypeMismatch, "");
  // The refused 1.5 is neither rounded nor stored, so the mode is still 3.
  EXPECT_EQ(level.mapMode(), 3);
}

TEST(ApplicationObject, getCurSFStoresTheSelectionInBothReferences) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  // The values -7 and 99 differ from the sample selection, sector 0 and surface 3, so the checks
  // below fail if the call leaves an argument untouched. The answer comes back through the
  // arguments alone; the result stays empty.
  const CallResult got = call(app, "GetCurSF", CallKind::Method, {byRef(-7), byRef(99)});
  EXPECT_TRUE(got.result.isEmpty());
  EXPECT_EQ(got.args[0].value, Variant(0));
  EXPECT_EQ(got.args[1].value, Variant(3));
}

TEST(ApplicationObject, setCurSFSelectsAnExistingSurface) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  const int sector = level.addSector();
  level.addSurface(sector);
  // A second surface is added and selected, so that a call which always took the first surface
  // would be caught.
  const int surface = level.addSurface(sector);
  const CallResult set = call(app, "SetCurSF", CallKind::Method, {byRef(sector), byRef(surface)});
  EXPECT_EQ(level.selection(), (standin::Selection{sector, surface}));
  EXPECT_EQ(set.args[0].value, Variant(sector)) << "the references keep what was sent";
  EXPECT_EQ(set.args[1].value, Variant(surface));
}

TEST(ApplicationObject, setCurSFRefusesNumbersNamingNothingAndKeepsTheSelection) {
  struct Case {
    int sector;
    int surface;
    std::string description;
  };
  // The cases take numbers too high and negative for both arguments. The sector is named when it
  // is missing, the surface when the sector exists.
  const std::vector<Case> cases = {
      {1, 0, "Sector 1 does not exist."},
      {-1, 0, "Sector -1 does not exist."},
      {0, 6, "Surface 6 of sector 0 does not exist."},
      {0, -1, "Surface -1 of sector 0 does not exist."},
  };
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  // Taken before the first refused call and compared after each one, so a change is reported with
  // the case that made it.
  const LevelSnapshot before(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectFailure(app, "SetCurSF", CallKind::Method, {byRef(c.sector), byRef(c.surface)},
                  status::Exception, c.description);
    EXPECT_EQ(LevelSnapshot(level), before);
  }
}

TEST(ApplicationObject, recordsTheKeysItIsSent) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  call(app, "SendKey", CallKind::Method, {byValue(0), byValue(65)});
  // Whole doubles and by-reference arguments are accepted too: 2.0 is recorded as 2. The list must
  // keep the order of the calls.
  call(app, "SendKey", CallKind::Method, {byValue(2.0), byRef(66)});
  const std::vector<standin::KeyPress> expected = {{0, 65}, {2, 66}};
  EXPECT_EQ(level.sentKeys(), expected);
}

TEST(ApplicationObject, updateMapAsksTheViewsToRedrawWithoutChangingTheLevel) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  CountingListener view;
  level.addListener(view);
  call(app, "UpdateMap", CallKind::Method);
  EXPECT_EQ(view.redraws, 1);
  EXPECT_EQ(view.changes, 0);
  // Calls after this must no longer reach the listener, so the count stays at 1. It also ends the
  // level's use of the view, which is destroyed before the level because it was declared later.
  level.removeListener(view);
  call(app, "UpdateMap", CallKind::Method);
  EXPECT_EQ(view.redraws, 1);
}

TEST(ApplicationObject, levelGivesAnObjectOfTheSameLevel) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef app = standin::makeApplicationObject(level);
  const platform::ObjectRef levelObject = objectOf(call(app, "Level", CallKind::Get));
  // The sector is added through the object returned by "Level" and counted in the local level,
  // which shows that both are the same one. The sample has one sector, number 0, so the new one is
  // 1. AddSector is reached here with the kind Get.
  EXPECT_EQ(call(levelObject, "AddSector", CallKind::Get).result, Variant(1));
  EXPECT_EQ(level.sectors().size(), 2u);
}

}  // namespace
