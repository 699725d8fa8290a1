/*
 * Turns the level's surfaces into screen polygons in painting order. Each outline goes from world
 * to camera coordinates, is cut at the near distance and is then projected; the cut has to come
 * before the projection, which divides by z. One projection is taken at the start and shared by
 * all surfaces, so a scene shows a single camera position.
 */
#include "standin/view/ViewScene.h"

#include "standin/SurfaceNormal.h"
#include "standin/view/SurfaceOutline.h"
#include "standin/view/Vec3Math.h"

#include <algorithm>
#include <optional>

namespace standin {
namespace {

Vec3 nearCrossing(Vec3 a, Vec3 b) {
  // The two points lie on different sides of the plane, so the divisor isn't zero. With a.z =
  // -0.99 and b.z = 1.01, along is 0.5.
  const double along = (ViewCamera::NearDistance - a.z) / (b.z - a.z);
  return a + (b - a) * along;
}

// Sutherland-Hodgman against the one plane that matters for a perspective divide.
std::vector<Vec3> clipToNear(const std::vector<Vec3>& outline) {
  std::vector<Vec3> clipped;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec3& current = outline[i];
    const Vec3& next = outline[(i + 1) % outline.size()];
    const bool isCurrentIn = current.z >= ViewCamera::NearDistance;
    const bool isNextIn = next.z >= ViewCamera::NearDistance;
    if (isCurrentIn) clipped.push_back(current);
    // A triangle with one corner behind becomes four points; with two behind, three.
    if (isCurrentIn != isNextIn) clipped.push_back(nearCrossing(current, next));
  }
  return clipped;
}

}  // namespace

std::optional<ScenePolygon> scenePolygonOf(const std::vector<Vec3>& outline, Selection surface,
                                           Vec3 normal, const CameraProjection& projection) {
  std::vector<Vec3> inCamera;
  inCamera.reserve(outline.size());
  for (const Vec3& point : outline) inCamera.push_back(projection.toCamera(point));
  const std::vector<Vec3> clipped = clipToNear(inCamera);
  if (clipped.size() < MinPolygonPoints) return std::nullopt;
  // The depth is taken from the camera coordinates, before projection loses z. An eye exactly in
  // the surface's plane gives 0 and doesn't count as inside.
  ScenePolygon polygon{surface, {}, normal, centroid(clipped).z,
                       dot(normal, projection.eye() - outline.front()) > 0};
  polygon.outline.reserve(clipped.size());
  for (const Vec3& point : clipped) polygon.outline.push_back(projection.projectCamera(point));
  return polygon;
}

std::vector<ScenePolygon> buildScene(const std::vector<Sector>& sectors, const ViewCamera& camera) {
  std::vector<ScenePolygon> scene;
  const CameraProjection projection = camera.projection();
  forEachPolygon(sectors, [&](Selection surface, const std::vector<Vec3>& outline) {
    auto polygon = scenePolygonOf(outline, surface, newellNormal(outline), projection);
    if (polygon) scene.push_back(std::move(*polygon));
  });
  // Stable, so surfaces of equal depth keep the order in which forEachPolygon() gave them.
  std::ranges::stable_sort(scene, [](const ScenePolygon& a, const ScenePolygon& b) {
    return a.depth > b.depth;
  });
  return scene;
}

}  // namespace standin
