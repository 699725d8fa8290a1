#pragma once

namespace standin {

// A position or direction in the level's space.
struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;

  bool operator==(const Vec3&) const = default;
};

}  // namespace standin
