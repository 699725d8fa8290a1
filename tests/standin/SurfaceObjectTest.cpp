/*
 * Calls the surface object's members by name, as a script would, and checks the answers against
 * the level behind it. The object is made for a sector number and a surface number, and what it
 * changes is read back from the level itself. Each test makes its own sample level, so none
 * depends on another's edits.
 */
#include "standin/SurfaceObject.h"

#include "AutomationCall.h"
#include "LevelSnapshot.h"
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

namespace {

using namespace standintest;
using platform::CallKind;
using platform::Variant;
namespace status = platform::status;

// The three references start at 9.0, which no expected normal contains, so a component that
// GetNormal leaves unwritten shows up. The results are read from the arguments after the call, not
// from its return value.
std::vector<Variant> normalOf(const platform::ObjectRef& surface) {
  const CallResult got =
      call(surface, "GetNormal", CallKind::Method, {byRef(9.0), byRef(9.0), byRef(9.0)});
  return {got.args[0].value, got.args[1].value, got.args[2].value};
}

TEST(SurfaceObject, getNormalStoresTheStoredNormal) {
  standin::Level level = standin::makeSampleLevel();
  EXPECT_EQ(normalOf(standin::makeSurfaceObject(level, 0, 3)),
            (std::vector<Variant>{-1.0, 0.0, 0.0}));
  EXPECT_EQ(normalOf(standin::makeSurfaceObject(level, 0, 0)),
            (std::vector<Variant>{0.0, 0.0, 1.0}));
}

TEST(SurfaceObject, nVerticesAndGetVertexReadTheOutlineByPosition) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef wall = standin::makeSurfaceObject(level, 0, 3);
  EXPECT_EQ(call(wall, "NVertices", CallKind::Get).result, Variant(4));
  // These are vertex numbers within the sector, in outline order. Position 3 holds vertex 2, which
  // the call with 3.0 below must also find.
  const std::vector<Variant> expected = {1, 5, 6, 2};
  for (int position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(call(wall, "GetVertex", CallKind::Method, {byValue(position)}).result,
              expected[position]);
  }
  EXPECT_EQ(call(wall, "GetVertex", CallKind::Method, {byValue(3.0)}).result, Variant(2));
}

TEST(SurfaceObject, insertVertexPutsTheVertexAtThePosition) {
  standin::Level level = standin::makeSampleLevel();
  // The sample sector has surfaces 0 to 5, so the added one is number 6, the number read back
  // below. It starts without vertices.
  const platform::ObjectRef surface = standin::makeSurfaceObject(level, 0, level.addSurface(0));
  struct Step {
    int position;
    int vertex;
    std::vector<int> outline;
  };
  // Each step works on the outline the one before it left: vertex 5 at position 1 turns 7, 4, 6
  // into 7, 5, 4, 6. The last position equals the outline's length, 4, and so appends.
  const std::vector<Step> steps = {
      {0, 4, {4}}, {1, 6, {4, 6}}, {0, 7, {7, 4, 6}}, {1, 5, {7, 5, 4, 6}}, {4, 0, {7, 5, 4, 6, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    call(surface, "InsertVertex", CallKind::Method, {byValue(step.position), byValue(step.vertex)});
    EXPECT_EQ(level.surface(0, 6).vertices, step.outline);
  }
}

TEST(SurfaceObject, updateRefreshesOnlyItsOwnNormal) {
  standin::Level level = standin::makeSampleLevel();
  const int first = level.addSurface(0);
  const int second = level.addSurface(0);
  for (int surface : {first, second}) {
    // Inserting at position 0 each time reverses the order, so the outline becomes 2, 6, 5, 1.
    // That is the sample's wall 3 wound the other way, which is why Update gives +x where the wall
    // has -x.
    for (int vertex : {1, 5, 6, 2}) level.insertVertex(0, surface, 0, vertex);
  }
  const platform::ObjectRef surface = standin::makeSurfaceObject(level, 0, first);
  EXPECT_EQ(normalOf(surface), (std::vector<Variant>{0.0, 0.0, 0.0})) << "before Update";
  call(surface, "Update", CallKind::Method);
  EXPECT_EQ(normalOf(surface), (std::vector<Variant>{1.0, 0.0, 0.0}));
  EXPECT_EQ(level.surface(0, second).normal, (standin::Vec3{0, 0, 0}));
}

TEST(SurfaceObject, refusesNumbersNamingNothingAndChangesNothing) {
  struct Case {
    std::string_view name;
    std::vector<platform::Argument> args;
    std::string description;
  };
  // The wall has 4 corners and the sector 8 vertices. GetVertex therefore takes positions 0 to 3,
  // but InsertVertex also takes 4, the end. The case of position 4 with vertex 8 has a good
  // position, so it is the vertex that is refused.
  const std::vector<Case> cases = {
      {"GetVertex", {byValue(4)}, "Position 4 of surface 3 of sector 0 does not exist."},
      {"GetVertex", {byValue(-1)}, "Position -1 of surface 3 of sector 0 does not exist."},
      {"InsertVertex", {byValue(5), byValue(0)},
       "Position 5 of surface 3 of sector 0 does not exist."},
      {"InsertVertex", {byValue(-1), byValue(0)},
       "Position -1 of surface 3 of sector 0 does not exist."},
      {"InsertVertex", {byValue(4), byValue(8)}, "Vertex 8 of sector 0 does not exist."},
      {"InsertVertex", {byValue(0), byValue(-1)}, "Vertex -1 of sector 0 does not exist."},
  };
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef wall = standin::makeSurfaceObject(level, 0, 3);
  // Taken once before all the cases, so a change made by one of them fails the comparison at the
  // end.
  const LevelSnapshot before(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectFailure(wall, c.name, CallKind::Method, c.args, status::Exception, c.description);
  }
  EXPECT_EQ(LevelSnapshot(level), before);
}

}  // namespace
