/*
 * Checks the camera's projection, its moves and the ray back through a pixel, using a box of 8 by
 * 8 by 4 as the scene. The helper sets the viewport before it frames the corners, and each test
 * makes its own camera, so moves do not carry over from one to the next. Positions are compared
 * within a small tolerance, while the fit, the zoom and the up direction are checked as
 * inequalities, which leaves the framing distance and angle free to change.
 */
#include "standin/view/ViewCamera.h"

#include "standin/view/Vec3Math.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::ScreenPoint;
using standin::Vec3;
using standin::ViewCamera;

constexpr double PixelTolerance = 1e-6;
constexpr double Width = 800;
constexpr double Height = 600;

// The first four corners lie at z = 0 and the last four repeat them at z = 4, so corner i + 4 is
// straight above corner i.
const std::vector<Vec3> RoomCorners = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0},
                                       {0, 0, 4}, {8, 0, 4}, {8, 8, 4}, {0, 8, 4}};

ViewCamera framedCamera(double width, double height) {
  ViewCamera camera;
  camera.setViewport(width, height);
  camera.frame(RoomCorners);
  return camera;
}

void expectAt(std::optional<ScreenPoint> point, double x, double y) {
  // A failed ASSERT leaves only this helper, which keeps the empty optional from being
  // dereferenced; the calling test runs on.
  ASSERT_TRUE(point.has_value());
  EXPECT_NEAR(point->x, x, PixelTolerance);
  EXPECT_NEAR(point->y, y, PixelTolerance);
}

struct CameraMove {
  std::string name;
  double orbitX = 0;
  double orbitY = 0;
  double zoomSteps = 0;
};

const std::vector<CameraMove> CameraMoves = {
    {"framed"}, {"orbited sideways", 120, 0}, {"orbited up", 0, -80},
    {"orbited past the pole", 0, 900}, {"zoomed in", 0, 0, 3}, {"zoomed out", 0, 0, -5},
};

TEST(ViewCamera, projectsItsTargetToTheViewportCentreAfterEveryMove) {
  for (const CameraMove& move : CameraMoves) {
    SCOPED_TRACE(move.name);
    ViewCamera camera = framedCamera(Width, Height);
    camera.orbit(move.orbitX, move.orbitY);
    camera.zoom(move.zoomSteps);
    expectAt(camera.project(camera.target()), Width / 2, Height / 2);
  }
}

TEST(ViewCamera, framingShowsEveryPointWhateverTheViewportShape) {
  const std::vector<std::pair<double, double>> viewports = {{800, 600}, {300, 900}, {1600, 200}};
  for (const auto& [width, height] : viewports) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const ViewCamera camera = framedCamera(width, height);
    // The target is the middle of the corners: x runs from 0 to 8 and z from 0 to 4, giving 4 and
    // 2.
    EXPECT_NEAR(camera.target().x, 4, PixelTolerance);
    EXPECT_NEAR(camera.target().z, 2, PixelTolerance);
    for (const Vec3& corner : RoomCorners) {
      const std::optional<ScreenPoint> point = camera.project(corner);
      ASSERT_TRUE(point.has_value());
      EXPECT_GT(point->x, 0);
      EXPECT_LT(point->x, width);
      EXPECT_GT(point->y, 0);
      EXPECT_LT(point->y, height);
    }
  }
}

TEST(ViewCamera, panningMovesTheSceneWithThePointer) {
  ViewCamera camera = framedCamera(Width, Height);
  const Vec3 grabbed = camera.target();
  camera.pan(30, -20);
  expectAt(camera.project(grabbed), Width / 2 + 30, Height / 2 - 20);
}

TEST(ViewCamera, zoomingInSpreadsThePictureFromTheCentre) {
  ViewCamera camera = framedCamera(Width, Height);
  // The corner (8, 8, 4) is used because the target itself stays at the centre at any zoom and
  // would show no spreading.
  const ScreenPoint before = *camera.project(RoomCorners[6]);
  camera.zoom(2);
  const ScreenPoint after = *camera.project(RoomCorners[6]);
  EXPECT_GT(std::abs(after.x - Width / 2), std::abs(before.x - Width / 2));
  EXPECT_GT(std::abs(after.y - Height / 2), std::abs(before.y - Height / 2));
}

TEST(ViewCamera, keepsUpPointingUpOnTheScreen) {
  const ViewCamera camera = framedCamera(Width, Height);
  // Screen y grows downwards, so the upper corner must have the smaller y.
  EXPECT_LT(camera.project(RoomCorners[4])->y, camera.project(RoomCorners[0])->y);
}

TEST(ViewCamera, rayThroughAProjectedPointPassesThroughIt) {
  ViewCamera camera = framedCamera(Width, Height);
  camera.orbit(40, 25);
  for (const Vec3& corner : RoomCorners) {
    const standin::Ray ray = camera.rayThrough(*camera.project(corner));
    const Vec3 toCorner = corner - ray.origin;
    // The cross product shrinks to zero as the two vectors become parallel, so its length tells
    // how far the corner is off the ray's line.
    const double offRay = standin::length(standin::cross(toCorner, ray.direction));
    EXPECT_NEAR(offRay, 0, 1e-9);
    // A ray pointing the opposite way would also give a zero cross product; the sign of the dot
    // product rules that out.
    EXPECT_GT(standin::dot(toCorner, ray.direction), 0);
  }
}

TEST(ViewCamera, projectsNothingBehindTheEye) {
  const ViewCamera camera = framedCamera(Width, Height);
  // Mirrors the target through the eye, giving a point as far behind the eye as the target is in
  // front.
  const Vec3 behind = camera.eye() + (camera.eye() - camera.target());
  EXPECT_FALSE(camera.project(behind).has_value());
  EXPECT_FALSE(camera.project(camera.eye()).has_value());
}

}  // namespace
