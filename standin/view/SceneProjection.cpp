/*
 * Turns copied sectors into one list of dots and surface polygons, sorted farthest first. Each
 * sector is first judged as a sphere: it is dropped when it lies before the near plane or off the
 * screen, and its radius in pixels then picks a dot or its surfaces. Sectors chosen for surfaces
 * share one budget, and those beyond it fall back to dots.
 */
#include "standin/view/SceneProjection.h"

#include "standin/SurfaceNormal.h"
#include "standin/view/SurfaceOutline.h"

#include <algorithm>

namespace standin {
namespace {

constexpr double MinDotSize = 2;

// A sector in front of the eye and not wholly outside the view.
struct SeenSector {
  int number = 0;
  // Points into the span given to projectSectors, so it must not be kept past that call.
  const SceneSector* scene = nullptr;
  Vec3 middle;
  ScreenPoint centre;
  double pixelRadius = 0;
  bool isAroundEye = false;
};

std::optional<SeenSector> seenSector(const SceneSector& scene, int number,
                                     const CameraProjection& projection) {
  const Vec3 middle = projection.toCamera(scene.centre);
  if (middle.z + scene.radius < ViewCamera::NearDistance) return std::nullopt;
  SeenSector seen{number, &scene, middle, {}, FullRadiusPixels, true};
  // A sphere that reaches the near plane has no usable place or size on the screen, so it skips
  // the division and the edge test below and counts as full size.
  if (middle.z - scene.radius <= ViewCamera::NearDistance) return seen;
  seen.isAroundEye = false;
  // With radius 2, focal length 600 and depth 30 this gives 40 pixels: too large for a dot, too
  // small for Full.
  seen.pixelRadius = scene.radius * projection.focalLength() / middle.z;
  seen.centre = projection.projectCamera(middle);
  const double r = seen.pixelRadius;
  const bool isOutside = seen.centre.x + r < 0 || seen.centre.y + r < 0 ||
                         seen.centre.x - r > projection.width() ||
                         seen.centre.y - r > projection.height();
  if (isOutside) return std::nullopt;
  return seen;
}

void addDot(std::vector<DrawItem>& items, const SeenSector& seen) {
  items.push_back({seen.middle.z,
                   Detail::Dot,
                   seen.number,
                   {},
                   seen.centre,
                   std::max(MinDotSize, seen.pixelRadius)});
}

void addSurfaces(std::vector<DrawItem>& items, const SeenSector& seen,
                 const CameraProjection& projection) {
  const Detail detail = seen.pixelRadius < FullRadiusPixels ? Detail::Plain : Detail::Full;
  forEachScenePolygon(*seen.scene, seen.number,
                   [&](Selection surface, const std::vector<Vec3>& outline) {
                     std::optional<ScenePolygon> polygon =
                         scenePolygonOf(outline, surface, newellNormal(outline), projection);
                     if (!polygon) return;
                     const double depth = polygon->depth;
                     items.push_back({depth, detail, seen.number, std::move(*polygon), {}, 0});
                   });
}

// Those worth their surfaces, largest first, until the budget is spent.
std::vector<SeenSector> takeWithinBudget(std::vector<SeenSector>& detailed) {
  std::ranges::sort(detailed, [](const SeenSector& a, const SeenSector& b) {
    return a.pixelRadius > b.pixelRadius;
  });
  std::vector<SeenSector> overBudget;
  std::size_t surfaces = 0;
  std::size_t kept = 0;
  // Stops at the first sector that overshoots, even if a later one would fit: with 5000, 2500,
  // 1000 and 100 surfaces the sums run 5000, 7500, 8500, so two are kept and two become dots.
  for (; kept < detailed.size(); ++kept) {
    surfaces += detailed[kept].scene->surfaceCount();
    if (surfaces > SurfaceBudget) break;
  }
  overBudget.assign(detailed.begin() + static_cast<std::ptrdiff_t>(kept), detailed.end());
  detailed.resize(kept);
  return overBudget;
}

}  // namespace

std::vector<DrawItem> projectSectors(std::span<const SceneSector> sectors, int firstNumber,
                                     const CameraProjection& projection) {
  std::vector<DrawItem> items;
  items.reserve(sectors.size());
  std::vector<SeenSector> detailed;
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    const std::optional<SeenSector> seen =
        seenSector(sectors[s], firstNumber + static_cast<int>(s), projection);
    if (!seen) continue;
    if (seen->pixelRadius < DotRadiusPixels) {
      addDot(items, *seen);
    } else {
      detailed.push_back(*seen);
    }
  }
  // takeWithinBudget also cuts `detailed` down to the kept sectors, so it must run before their
  // surfaces are added.
  for (const SeenSector& seen : takeWithinBudget(detailed)) addDot(items, seen);
  for (const SeenSector& seen : detailed) addSurfaces(items, seen, projection);
  // Stable, so at equal depth surfaces stay after the dots added before them.
  std::ranges::stable_sort(items,
                           [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  return items;
}

}  // namespace standin
