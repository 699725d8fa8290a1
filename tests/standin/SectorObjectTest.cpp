/*
 * Tests the automation object of one sector: reading and adding vertices, adding and fetching
 * surfaces, and refreshing normals. The object is bound to a level and a sector number, and the
 * tests switch between calling it and editing or reading the level directly. Vertex and surface
 * numbers count from zero in order of creation, so in the sample sector, with eight vertices and
 * six surfaces, the next ones are 8 and 6.
 */
#include "standin/SectorObject.h"

#include "AutomationCall.h"
#include "LevelSnapshot.h"
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace standintest;
using platform::CallKind;
using platform::Variant;
namespace status = platform::status;

TEST(SectorObject, getVertexStoresThePositionInTheThreeReferences) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef sector = standin::makeSectorObject(level, 0);
  // The coordinates start at -1.0, which vertex 6 at (8, 8, 4) does not contain, so a reference
  // that was never written would be noticed.
  const CallResult got = call(sector, "GetVertex", CallKind::Method,
                              {byRef(6), byRef(-1.0), byRef(-1.0), byRef(-1.0)});
  EXPECT_EQ(got.args[0].value, Variant(6));
  EXPECT_EQ(got.args[1].value, Variant(8.0));
  EXPECT_EQ(got.args[2].value, Variant(8.0));
  EXPECT_EQ(got.args[3].value, Variant(4.0));
}

TEST(SectorObject, addVertexAppendsVerticesNumberedInOrderBitForBit) {
  standin::Level level = standin::makeSampleLevel();
  // A new sector has no vertices, so the points added below are numbered from 0 and match their
  // index in the list.
  const platform::ObjectRef sectorObject =
      standin::makeSectorObject(level, level.addSector());
  const std::vector<standin::Vec3> points = {{0.1, -0.0, 1e-300}, {-2.5, 1.0 / 3, 7e22}};
  for (const standin::Vec3& p : points) {
    call(sectorObject, "AddVertex", CallKind::Method, {byRef(p.x), byRef(p.y), byRef(p.z)});
  }
  for (std::size_t v = 0; v < points.size(); ++v) {
    SCOPED_TRACE(v);
    const CallResult got = call(sectorObject, "GetVertex", CallKind::Method,
                                {byRef(static_cast<int>(v)), byRef(0.0), byRef(0.0), byRef(0.0)});
    // Comparing bits is stricter than comparing doubles: -0.0 equals 0.0 as a number, but its sign
    // bit differs.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.args[1].value.as<double>()),
              std::bit_cast<std::uint64_t>(points[v].x));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.args[2].value.as<double>()),
              std::bit_cast<std::uint64_t>(points[v].y));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.args[3].value.as<double>()),
              std::bit_cast<std::uint64_t>(points[v].z));
  }
}

TEST(SectorObject, addSurfaceNumbersNewEmptySurfacesInOrder) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef sector = standin::makeSectorObject(level, 0);
  EXPECT_EQ(call(sector, "AddSurface", CallKind::Get).result, Variant(6));
  EXPECT_EQ(call(sector, "AddSurface", CallKind::Get).result, Variant(7));
  EXPECT_TRUE(level.surface(0, 7).vertices.empty());
  const platform::ObjectRef surface =
      objectOf(call(sector, "GetSurface", CallKind::Method, {byRef(7)}));
  EXPECT_EQ(call(surface, "NVertices", CallKind::Get).result, Variant(0));
}

TEST(SectorObject, updateRefreshesTheNormalsOfAllItsSurfaces) {
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef sector = standin::makeSectorObject(level, 0);
  // Two surfaces are used so that an Update which refreshes only one of them fails. The assertion
  // on the number makes sure the corners go into the surface just added.
  for (int surface : {6, 7}) {
    ASSERT_EQ(level.addSurface(0), surface);
    level.insertVertex(0, surface, 0, 0);
    level.insertVertex(0, surface, 1, 1);
    level.insertVertex(0, surface, 2, 2);
  }
  // Inserting corners does not compute a normal, so it stays zero until Update. Vertices 0, 1 and
  // 2 lie on the floor, which gives (0, 0, 1) afterwards.
  EXPECT_EQ(level.surface(0, 6).normal, (standin::Vec3{0, 0, 0})) << "stored before Update";
  call(sector, "Update", CallKind::Method);
  EXPECT_EQ(level.surface(0, 6).normal, (standin::Vec3{0, 0, 1}));
  EXPECT_EQ(level.surface(0, 7).normal, (standin::Vec3{0, 0, 1}));
}

TEST(SectorObject, refusesNumbersNamingNothingAndChangesNothing) {
  struct Case {
    std::string_view name;
    std::vector<platform::Argument> args;
    std::string description;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  // Vertex 8 and surface 6 are one past the end. NaN and infinity are placed in different
  // coordinates, so checking only the first one would not be enough. A refused AddVertex must not
  // leave a vertex behind, which the snapshot comparison at the end would show.
  const std::vector<Case> cases = {
      {"GetVertex", {byRef(8), byRef(1.0), byRef(2.0), byRef(3.0)},
       "Vertex 8 of sector 0 does not exist."},
      {"GetVertex", {byRef(-1), byRef(1.0), byRef(2.0), byRef(3.0)},
       "Vertex -1 of sector 0 does not exist."},
      {"GetSurface", {byRef(6)}, "Surface 6 of sector 0 does not exist."},
      {"AddVertex", {byRef(0.0), byRef(std::nan("")), byRef(0.0)}, "A vertex needs finite coordinates."},
      {"AddVertex", {byRef(infinity), byRef(0.0), byRef(0.0)},
       "A vertex needs finite coordinates."},
  };
  standin::Level level = standin::makeSampleLevel();
  const platform::ObjectRef sector = standin::makeSectorObject(level, 0);
  const LevelSnapshot before(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectFailure(sector, c.name, CallKind::Method, c.args, status::Exception, c.description);
  }
  EXPECT_EQ(LevelSnapshot(level), before);
}

TEST(SectorObject, cannotBeMadeForASectorTheLevelLacks) {
  standin::Level level = standin::makeSampleLevel();
  try {
    // The sector number is already checked when the object is made, not at its first call, and the
    // message is the same as the one from GetSector.
    standin::makeSectorObject(level, 1);
    ADD_FAILURE() << "made an object of a missing sector";
  } catch (const std::exception& error) {
    // what() returns a character pointer, so the macro that compares the characters is needed.
    EXPECT_STREQ(error.what(), "Sector 1 does not exist.");
  }
}

}  // namespace
