#pragma once

#include "standin/Level.h"
#include "standin/view/ViewCamera.h"

#include <optional>
#include <vector>

namespace standin {

// One surface as the view paints it.
struct ScenePolygon {
  Selection surface;
  // Clipped to the camera's near distance; at least three points.
  std::vector<ScreenPoint> outline;
  Vec3 normal;
  // The mean distance in front of the eye of the clipped outline.
  double depth = 0;
  // The eye is on the side the normal points to, the inside of the sector.
  bool isSeenFromInside = false;
};

// The surface's outline as the projection sees it, clipped to the near distance; nothing when
// too little of it is in front of the eye.
std::optional<ScenePolygon> scenePolygonOf(const std::vector<Vec3>& outline, Selection surface,
                                           Vec3 normal, const CameraProjection& projection);

// Every surface of three or more vertices with something in front of the eye, farthest
// first, so that painting them in order lets the nearer ones cover the farther.
std::vector<ScenePolygon> buildScene(const std::vector<Sector>& sectors, const ViewCamera& camera);

}  // namespace standin
