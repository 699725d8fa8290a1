/*
 * Pins down the geometry and selection of the sample level, whose vertex, surface and corner
 * numbers other tests rely on.
 */
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

namespace {

using standin::Vec3;

double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(SampleLevel, isAnEightByEightByFourRoomWithItsNormalsPointingInwards) {
  const standin::Level level = standin::makeSampleLevel();
  ASSERT_EQ(level.sectors().size(), 1u);
  const standin::Sector& room = level.sectors()[0];
  ASSERT_EQ(room.vertices.size(), 8u);
  ASSERT_EQ(room.surfaces.size(), 6u);
  const Vec3 centre{4, 4, 2};
  for (std::size_t f = 0; f < room.surfaces.size(); ++f) {
    SCOPED_TRACE(f);
    const standin::Surface& surface = room.surfaces[f];
    ASSERT_EQ(surface.vertices.size(), 4u);
    const Vec3 corner = room.vertices[surface.vertices[0]];
    // The room is convex, so a vector from any corner of a surface to the centre points inside.
    // For the floor its z part is 2, and with the normal (0, 0, 1) the dot product is 2, which is
    // positive.
    const Vec3 inwards{centre.x - corner.x, centre.y - corner.y, centre.z - corner.z};
    EXPECT_GT(dot(surface.normal, inwards), 0);
    // An exact comparison works because the walls are parallel to the axes, so unit normals
    // consist of 0, 1 and -1.
    EXPECT_EQ(dot(surface.normal, surface.normal), 1);
  }
  EXPECT_EQ(room.surfaces[0].normal, (Vec3{0, 0, 1})) << "the floor";
}

TEST(SampleLevel, selectsAVerticalWallAtTheRoomsEastSide) {
  const standin::Level level = standin::makeSampleLevel();
  const standin::Selection selection = level.selection();
  const standin::Surface& wall = level.surface(selection.sector, selection.surface);
  EXPECT_EQ(wall.normal, (Vec3{-1, 0, 0}));
  for (int vertex : wall.vertices) EXPECT_EQ(level.vertex(selection.sector, vertex).x, 8);
}

}  // namespace
