#include "standin/view/LevelRenderer.h"

#include "standin/view/SceneProjection.h"
#include "tests/standin/view/ViewLevels.h"

#include <gtest/gtest.h>

namespace {

using namespace standinviewtest;
using standin::SceneUpdate;

constexpr int RoomCount = 12;
constexpr double Spacing = 10;

standin::ViewCamera cameraOver(const std::vector<standin::Sector>& rooms) {
  std::vector<standin::Vec3> points;
  for (const standin::Sector& room : rooms) {
    points.insert(points.end(), room.vertices.begin(), room.vertices.end());
  }
  standin::ViewCamera camera;
  camera.setViewport(320, 240);
  camera.frame(points);
  return camera;
}

SceneUpdate wholeLevel(const std::vector<standin::Sector>& rooms) {
  SceneUpdate update{rooms.size(), {}, EastWall, {}};
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    update.changed.emplace_back(r, standin::sceneSectorOf(rooms[r]));
  }
  return update;
}

// What a renderer that sees the level at once draws for it, first and once quiet.
QImage wholeDrawing(const std::vector<standin::Sector>& rooms, const standin::ViewCamera& camera) {
  standin::LevelRenderer renderer;
  return renderer.render(camera, wholeLevel(rooms));
}

QImage settledDrawing(const std::vector<standin::Sector>& rooms,
                      const standin::ViewCamera& camera) {
  standin::LevelRenderer renderer;
  renderer.render(camera, wholeLevel(rooms));
  return renderer.settle();
}

// A run streaming in: every sector shows in the frame after it comes, drawn on top of what
// is kept; once quiet the picture is what a whole drawing makes of the level, also after a
// change to a sector drawn long ago and after a move of the camera.
TEST(LevelRenderer, drawsSectorsAsTheyComeAndSettlesToAWholeDrawing) {
  const std::vector<standin::Sector> rooms = roomRow(RoomCount, Spacing);
  const standin::ViewCamera camera = cameraOver(rooms);
  standin::LevelRenderer renderer;
  QImage previous;
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    SCOPED_TRACE(r);
    const QImage frame =
        renderer.render(camera, {r + 1, {{r, standin::sceneSectorOf(rooms[r])}}, EastWall, {}});
    EXPECT_NE(frame, previous) << "the new sector is seen";
    previous = frame;
  }
  EXPECT_TRUE(renderer.isUnsettled());
  EXPECT_EQ(renderer.settle(), settledDrawing(rooms, camera));
  EXPECT_FALSE(renderer.isUnsettled());

  std::vector<standin::Sector> changed = rooms;
  changed[1] = roomAt(Spacing * 0.5);
  EXPECT_EQ(
      renderer.render(camera, {rooms.size(), {{1, standin::sceneSectorOf(changed[1])}}, EastWall, {}}),
      wholeDrawing(changed, camera));
  EXPECT_EQ(renderer.settle(), settledDrawing(changed, camera));

  standin::ViewCamera turned = camera;
  turned.orbit(40, 10);
  EXPECT_EQ(renderer.render(turned, {rooms.size(), {}, EastWall, {}}), wholeDrawing(changed, turned));
}

TEST(LevelRenderer, aNewSelectionIsDrawnWithoutDrawingTheLevelAgain) {
  const std::vector<standin::Sector> rooms = roomRow(2, Spacing);
  const standin::ViewCamera camera = cameraOver(rooms);
  standin::LevelRenderer renderer;
  const QImage eastWall = renderer.render(camera, wholeLevel(rooms));
  const QImage floor = renderer.render(camera, {rooms.size(), {}, Floor, {}});
  EXPECT_NE(floor, eastWall);
  EXPECT_EQ(renderer.render(camera, {rooms.size(), {}, EastWall, {}}), eastWall);
}

// How much of a sector is drawn follows its size on the screen.
TEST(SceneProjection, drawsFarSectorsAsDotsNearOnesInFullAndLeavesOutWhatIsOffScreen) {
  struct Case {
    std::string name;
    double zoomSteps;
    std::size_t expectedItems;
    standin::Detail expectedDetail;
  };
  const std::vector<standin::Sector> room{roomAt(0)};
  const std::vector<Case> cases = {
      {"framed", 0, 6, standin::Detail::Full},
      {"far", -25, 1, standin::Detail::Dot},
      {"small", -14, 6, standin::Detail::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ViewCamera camera = cameraOver(room);
    camera.zoom(c.zoomSteps);
    const std::vector<standin::SceneSector> scene{standin::sceneSectorOf(room.front())};
    const std::vector<standin::DrawItem> items =
        standin::projectSectors(scene, 0, camera.projection());
    ASSERT_EQ(items.size(), c.expectedItems);
    EXPECT_EQ(items.front().detail, c.expectedDetail);
  }
  standin::ViewCamera aside = cameraOver(room);
  aside.pan(-2000, 0);
  const std::vector<standin::SceneSector> scene{standin::sceneSectorOf(room.front())};
  EXPECT_TRUE(standin::projectSectors(scene, 0, aside.projection()).empty());
}

}  // namespace
