/*
 * Checks the polygon list that buildScene makes from sectors and a camera: its order by depth, the
 * flag for surfaces seen from inside, the clipping at the eye and the dropping of surfaces with
 * too few vertices. The tests share the sample room of six surfaces and the framing camera, which
 * one of them then zooms into the room.
 */
#include "standin/view/ViewScene.h"

#include "standin/SampleLevel.h"
#include "tests/standin/view/ViewLevels.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace standinviewtest;
using standin::ScenePolygon;
using standin::Selection;

// Orders by sector, then by surface, so that selections can be kept in a std::set and compared
// whatever their order in the scene.
struct SelectionOrder {
  bool operator()(Selection a, Selection b) const {
    return std::pair(a.sector, a.surface) < std::pair(b.sector, b.surface);
  }
};
using SelectionSet = std::set<Selection, SelectionOrder>;

TEST(ViewScene, listsEverySurfaceFarthestFirstAndTellsWhichAreSeenFromInside) {
  const standin::Level level = standin::makeSampleLevel();
  const std::vector<ScenePolygon> scene = standin::buildScene(level.sectors(), framingCamera(level));
  ASSERT_EQ(scene.size(), 6u);
  SelectionSet seenFromInside;
  for (std::size_t i = 0; i < scene.size(); ++i) {
    if (i > 0) {
      // Equal depths are allowed, as nothing fixes the order of such polygons.
      EXPECT_GE(scene[i - 1].depth, scene[i].depth) << "polygon " << i;
    }
    if (scene[i].isSeenFromInside) seenFromInside.insert(scene[i].surface);
  }
  EXPECT_EQ(seenFromInside, (SelectionSet{Floor, EastWall, NorthWall}));
}

TEST(ViewScene, clipsSurfacesThatReachBehindTheEye) {
  const standin::Level level = standin::makeSampleLevel();
  standin::ViewCamera camera = framingCamera(level);
  camera.zoom(40);  // the eye is inside the room now, next to its middle
  const std::vector<ScenePolygon> scene = standin::buildScene(level.sectors(), camera);
  ASSERT_FALSE(scene.empty());
  // A point from behind the eye would project mirrored: its pixel's ray meets the plane
  // behind the eye, not in front of it.
  for (const ScenePolygon& polygon : scene) {
    EXPECT_TRUE(polygon.isSeenFromInside);
    const standin::Vec3 onPlane = centroidOf(level, polygon.surface);
    for (const standin::ScreenPoint& point : polygon.outline) {
      const standin::Ray ray = camera.rayThrough(point);
      // Solves for where the ray meets the plane; any point of the plane will do, here the
      // centroid. With the origin at z = 1, the plane z = 0 and its normal (0, 0, 1), a direction
      // with z = -0.5 gives -1 / -0.5 = 2, in front, while z = 0.5 gives -2, behind.
      const double along = standin::dot(polygon.normal, onPlane - ray.origin) /
                           standin::dot(polygon.normal, ray.direction);
      EXPECT_GT(along, 0) << point.x << ", " << point.y;
    }
  }
}

TEST(ViewScene, leavesOutSurfacesOfFewerThanThreeVertices) {
  standin::Level level = standin::makeSampleLevel();
  // The first added surface gets two vertices and the second none, so both fall short of a polygon
  // and the count stays at six.
  const int line = level.addSurface(0);
  level.insertVertex(0, line, 0, 0);
  level.insertVertex(0, line, 1, 6);
  level.addSurface(0);
  EXPECT_EQ(standin::buildScene(level.sectors(), framingCamera(level)).size(), 6u);
}

}  // namespace
