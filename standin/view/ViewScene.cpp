#include "standin/view/ViewScene.h"

#include "standin/SurfaceNormal.h"
#include "standin/view/SurfaceOutline.h"
#include "standin/view/Vec3Math.h"

#include <algorithm>
#include <optional>

namespace standin {
namespace {

constexpr std::size_t MinPolygonPoints = 3;

Vec3 nearCrossing(Vec3 a, Vec3 b) {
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
    if (isCurrentIn != isNextIn) clipped.push_back(nearCrossing(current, next));
  }
  return clipped;
}

std::optional<ScenePolygon> polygonOf(const std::vector<Vec3>& outline, Selection surface,
                                      const ViewCamera& camera) {
  const Vec3 normal = newellNormal(outline);
  std::vector<Vec3> inCamera;
  inCamera.reserve(outline.size());
  for (const Vec3& point : outline) inCamera.push_back(camera.toCamera(point));
  const std::vector<Vec3> clipped = clipToNear(inCamera);
  if (clipped.size() < MinPolygonPoints) return std::nullopt;
  ScenePolygon polygon{surface, {}, normal, centroid(clipped).z,
                       dot(normal, camera.eye() - outline.front()) > 0};
  for (const Vec3& point : clipped) polygon.outline.push_back(camera.projectCamera(point));
  return polygon;
}

}  // namespace

std::vector<ScenePolygon> buildScene(const std::vector<Sector>& sectors, const ViewCamera& camera) {
  std::vector<ScenePolygon> scene;
  forEachPolygon(sectors, [&](Selection surface, const std::vector<Vec3>& outline) {
    if (auto polygon = polygonOf(outline, surface, camera)) scene.push_back(std::move(*polygon));
  });
  std::ranges::stable_sort(scene, [](const ScenePolygon& a, const ScenePolygon& b) {
    return a.depth > b.depth;
  });
  return scene;
}

}  // namespace standin
