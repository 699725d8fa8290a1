#include "standin/view/SceneProjection.h"

#include "standin/SurfaceNormal.h"
#include "standin/view/SurfaceOutline.h"

#include <algorithm>

namespace standin {
namespace {

constexpr double MinDotSize = 2;

// Appends the sector's items; `number` is the sector's number in the level.
void addSector(std::vector<DrawItem>& items, const SceneSector& scene, int number,
               const CameraProjection& projection) {
  const Vec3 middle = projection.toCamera(scene.centre);
  if (middle.z + scene.radius < ViewCamera::NearDistance) return;
  const bool isAroundEye = middle.z - scene.radius <= ViewCamera::NearDistance;
  const double pixelRadius =
      isAroundEye ? FullRadiusPixels : scene.radius * projection.focalLength() / middle.z;
  if (!isAroundEye) {
    const ScreenPoint centre = projection.projectCamera(middle);
    const bool isOutside = centre.x + pixelRadius < 0 || centre.y + pixelRadius < 0 ||
                           centre.x - pixelRadius > projection.width() ||
                           centre.y - pixelRadius > projection.height();
    if (isOutside) return;
    if (pixelRadius < DotRadiusPixels) {
      items.push_back({middle.z, Detail::Dot, number, {}, centre,
                       std::max(MinDotSize, 2 * pixelRadius)});
      return;
    }
  }
  const Detail detail = pixelRadius < FullRadiusPixels ? Detail::Plain : Detail::Full;
  const Sector& sector = scene.sector;
  for (std::size_t f = 0; f < sector.surfaces.size(); ++f) {
    const std::vector<Vec3> outline = outlinePoints(sector, sector.surfaces[f]);
    if (outline.size() < MinPolygonPoints) continue;
    std::optional<ScenePolygon> polygon = scenePolygonOf(
        outline, {number, static_cast<int>(f)}, newellNormal(outline), projection);
    if (!polygon) continue;
    const double depth = polygon->depth;
    items.push_back({depth, detail, number, std::move(*polygon), {}, 0});
  }
}

}  // namespace

std::vector<DrawItem> projectSectors(std::span<const SceneSector> sectors, int firstNumber,
                                     const CameraProjection& projection) {
  std::vector<DrawItem> items;
  items.reserve(sectors.size());
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    addSector(items, sectors[s], firstNumber + static_cast<int>(s), projection);
  }
  std::ranges::stable_sort(items, [](const DrawItem& a, const DrawItem& b) {
    return a.depth > b.depth;
  });
  return items;
}

}  // namespace standin
