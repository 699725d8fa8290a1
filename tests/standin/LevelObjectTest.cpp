/*
 * Calls the operations of a level's automation object by name and then looks at the Level behind
 * it. Each test wraps a fresh sample level with makeLevelObject and goes through call or
 * expectFailure, so an effect can be checked both in the result and in the level itself. The
 * expected numbers rest on the sample level having one sector with six four-cornered surfaces.
 */
#include "standin/LevelObject.h"

#include "AutomationCall.h"
#include "LevelSnapshot.h"
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

namespace {

using namespace standintest;
using platform::CallKind;
using platform::Variant;
namespace status = platform::status;

TEST(LevelObject, addSectorNumbersNewEmptySectorsInOrder) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef levelObject = standin::makeLevelObject(level);
  // The sample level already holds sector 0, so the new ones are numbered 1 and 2 and the count
  // ends at 3.
  EXPECT_EQ(call(levelObject, "AddSector", CallKind::Get).result, Variant(1));
  EXPECT_EQ(call(levelObject, "AddSector", CallKind::Method).result, Variant(2));
  ASSERT_EQ(level.sectors().size(), 3u);
  EXPECT_EQ(level.sectors()[2], standin::Sector{});
}

TEST(LevelObject, getSectorAndGetSurfaceGiveObjectsOfThoseNumbers) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef levelObject = standin::makeLevelObject(level);
  const CallResult sector = call(levelObject, "GetSector", CallKind::Method, {byRef(0)});
  EXPECT_EQ(sector.args[0].value, Variant(0));
  EXPECT_EQ(call(objectOf(sector), "AddSurface", CallKind::Get).result, Variant(6));

  const CallResult surface =
      call(levelObject, "GetSurface", CallKind::Method, {byRef(0), byRef(2)});
  // Surface 2 starts with corners 0, 4, 5, 1, so position 4 is just past the last one and vertex 7
  // is appended.
  call(objectOf(surface), "InsertVertex", CallKind::Method, {byValue(4), byValue(7)});
  EXPECT_EQ(level.surface(0, 2).vertices, (std::vector<int>{0, 4, 5, 1, 7}));
}

TEST(LevelObject, refusesNumbersNamingNothingAndChangesNothing) {
  struct Case {
    std::string_view name;
    std::vector<platform::Argument> args;
    std::string description;
  };
  const std::vector<Case> cases = {
      {"GetSector", {byRef(1)}, "Sector 1 does not exist."},
      {"GetSector", {byRef(-1)}, "Sector -1 does not exist."},
      {"GetSurface", {byRef(40), byRef(0)}, "Sector 40 does not exist."},
      {"GetSurface", {byRef(0), byRef(6)}, "Surface 6 of sector 0 does not exist."},
  };
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef levelObject = standin::makeLevelObject(level);
  const LevelSnapshot before(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectFailure(levelObject, c.name, CallKind::Method, c.args, status::Exception,
                  c.description);
  }
  EXPECT_EQ(LevelSnapshot(level), before);
}

}  // namespace
