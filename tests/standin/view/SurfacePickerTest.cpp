/*
 * Checks which surface a click selects: the tests build a level, frame it with a camera of 800 by
 * 600 pixels, and hand a pixel, mostly the projection of a known point, to pickSurface. The
 * expected answers are the constants of ViewLevels.h, so they hold only while the sample level
 * numbers its surfaces that way. The cases go from surfaces facing the eye, over surfaces seen
 * from behind, to empty space and the optional bounding boxes.
 */
#include "standin/view/SurfacePicker.h"

#include "standin/SampleLevel.h"
#include "standin/view/SceneSector.h"
#include "tests/standin/view/ViewLevels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace standinviewtest;
using standin::Selection;

std::string nameOf(Selection surface) {
  return std::to_string(surface.sector) + "/" + std::to_string(surface.surface);
}

std::optional<Selection> pickAt(const standin::Level& level, const standin::ViewCamera& camera,
                                standin::Vec3 point) {
  // The projected point is dereferenced unchecked, so callers must pass a point in front of the
  // eye.
  return standin::pickSurface(level.sectors(), camera, *camera.project(point));
}

TEST(SurfacePicker, aClickOnTheCentroidOfASurfaceSeenFromInsideSelectsIt) {
  const standin::Level level = standin::makeSampleLevel();
  standin::ViewCamera camera = framingCamera(level);
  for (Selection surface : {Floor, EastWall, NorthWall}) {
    SCOPED_TRACE(nameOf(surface));
    EXPECT_EQ(pickAt(level, camera, centroidOf(level, surface)), surface);
  }
  camera.orbit(314, 0);  // half a turn: now from the north-east
  for (Selection surface : {SouthWall, WestWall}) {
    SCOPED_TRACE(nameOf(surface));
    EXPECT_EQ(pickAt(level, camera, centroidOf(level, surface)), surface);
  }
}

TEST(SurfacePicker, looksThroughANearerSurfaceSeenFromBehind) {
  const standin::Level level = standin::makeSampleLevel();
  const standin::ViewCamera camera = framingCamera(level);
  const std::optional<Selection> picked = pickAt(level, camera, centroidOf(level, SouthWall));
  ASSERT_TRUE(picked.has_value());
  // The ray goes on through the back of the south wall and may leave by the floor or the north
  // wall, so either counts and the test does not hang on the exact framing angle.
  EXPECT_TRUE(*picked == NorthWall || *picked == Floor) << nameOf(*picked);
}

TEST(SurfacePicker, takesASurfaceSeenFromBehindWhenNothingElseIsThere) {
  standin::Sector wall;
  wall.vertices = {{0, 0, 0}, {0, 0, 4}, {0, 8, 4}, {0, 8, 0}};
  wall.surfaces = {{{0, 1, 2, 3}, {}}};
  const standin::Level level({wall}, {0, 0});
  standin::ViewCamera camera = framingCamera(level);
  // Turns add up on the one camera: the first pass leaves it as framed, the second swings it half
  // a turn, so the wall is clicked once from each side.
  for (double turn : {0.0, 314.0}) {
    SCOPED_TRACE(turn);
    camera.orbit(turn, 0);
    EXPECT_EQ(pickAt(level, camera, centroidOf(level, {0, 0})), (Selection{0, 0}));
  }
}

TEST(SurfacePicker, aClickOnEmptySpaceSelectsNothing) {
  const standin::Level level = standin::makeSampleLevel();
  const standin::ViewCamera camera = framingCamera(level);
  for (standin::ScreenPoint corner : {standin::ScreenPoint{2, 2}, {798, 598}, {2, 598}}) {
    SCOPED_TRACE(std::to_string(corner.x) + ", " + std::to_string(corner.y));
    EXPECT_EQ(standin::pickSurface(level.sectors(), camera, corner), std::nullopt);
  }
}

// A sector whose box the ray misses is passed over; one beyond the boxes given is looked at.
TEST(SurfacePicker, passesOverTheSectorsWhoseBoxTheRayMisses) {
  const standin::Level level(roomRow(2, 10), EastWall);
  const standin::ViewCamera camera = framingCamera(level);
  const standin::ScreenPoint floor = *camera.project(centroidOf(level, Floor));
  const standin::Box around = standin::sceneSectorOf(level.sectors()[0]).box;
  const standin::Box aside{{100, 100, 100}, {101, 101, 101}};
  const std::vector<standin::Box> boxes = {around, around};
  EXPECT_EQ(standin::pickSurface(level.sectors(), camera, floor, boxes), Floor);
  // One box for two sectors: it rules out the first room, while the second has no box and is
  // tested, but this ray does not hit it.
  EXPECT_EQ(standin::pickSurface(level.sectors(), camera, floor, std::vector{aside}), std::nullopt);
  EXPECT_EQ(standin::pickSurface(level.sectors(), camera, floor, {}), Floor);
}

}  // namespace
