#pragma once

#include "standin/view/SceneSector.h"
#include "standin/view/ViewScene.h"

#include <span>
#include <vector>

namespace standin {

// How much of a sector a frame draws, by the size it has on the screen: a far sector is one
// dot, a small one its surfaces plainly, a large one all of it smoothly with its vertices.
enum class Detail { Dot, Plain, Full };

// One thing to draw: a sector as a dot, or one of its surfaces.
struct DrawItem {
  double depth = 0;
  Detail detail = Detail::Dot;
  int sector = 0;
  // A surface, for Plain and Full; the dot's place and size in pixels for Dot.
  ScenePolygon polygon;
  ScreenPoint middle;
  double size = 0;
};

// Below this radius on the screen a sector is a dot...
inline constexpr double DotRadiusPixels = 3;
// ...and from this one on it is drawn in full.
inline constexpr double FullRadiusPixels = 48;
// A frame draws at most about this many surfaces, those of the sectors largest on the screen;
// the others are dots, so that a whole redraw takes about as long whatever the camera shows.
inline constexpr std::size_t SurfaceBudget = 8000;

// What the sectors numbered from `firstNumber` on show through the projection, farthest first,
// leaving out those wholly outside the view or behind the eye.
std::vector<DrawItem> projectSectors(std::span<const SceneSector> sectors, int firstNumber,
                                     const CameraProjection& projection);

}  // namespace standin
