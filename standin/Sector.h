#pragma once

#include "standin/Vec3.h"

#include <vector>

namespace standin {

// An outline of sector vertex numbers, with the normal stored at its last update.
struct Surface {
  std::vector<int> vertices;
  Vec3 normal;

  bool operator==(const Surface&) const = default;
};

// Vertices and surfaces are numbered from 0 in the order they were added.
struct Sector {
  std::vector<Vec3> vertices;
  std::vector<Surface> surfaces;

  bool operator==(const Sector&) const = default;
};

}  // namespace standin
