#pragma once

#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "standin/view/SurfaceOutline.h"
#include "standin/view/Vec3Math.h"
#include "standin/view/ViewCamera.h"

#include <vector>

namespace standinviewtest {

// The sample room's surfaces, as SampleLevel numbers them.
constexpr standin::Selection Floor{0, 0};
constexpr standin::Selection Ceiling{0, 1};
constexpr standin::Selection SouthWall{0, 2};
constexpr standin::Selection EastWall{0, 3};
constexpr standin::Selection NorthWall{0, 4};
constexpr standin::Selection WestWall{0, 5};

inline std::vector<standin::Vec3> allVertices(const standin::Level& level) {
  std::vector<standin::Vec3> points;
  for (const standin::Sector& sector : level.sectors()) {
    points.insert(points.end(), sector.vertices.begin(), sector.vertices.end());
  }
  return points;
}

// The camera a new view starts with: framing the level from the south-west, above.
inline standin::ViewCamera framingCamera(const standin::Level& level, double width = 800,
                                         double height = 600) {
  standin::ViewCamera camera;
  camera.setViewport(width, height);
  camera.frame(allVertices(level));
  return camera;
}

inline standin::Vec3 centroidOf(const standin::Level& level, standin::Selection surface) {
  const standin::Sector& owner = level.sector(surface.sector);
  return standin::centroid(standin::outlinePoints(owner, owner.surfaces[surface.surface]));
}

// The sample room moved `dx` along x: a row of them stands in for a pipe.
inline standin::Sector roomAt(double dx) {
  standin::Sector room = standin::makeSampleLevel().sectors().front();
  for (standin::Vec3& vertex : room.vertices) vertex.x += dx;
  return room;
}

inline std::vector<standin::Sector> roomRow(int count, double spacing) {
  std::vector<standin::Sector> rooms;
  for (int r = 0; r < count; ++r) rooms.push_back(roomAt(r * spacing));
  return rooms;
}

}  // namespace standinviewtest
