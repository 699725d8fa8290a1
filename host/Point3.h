/*
 * Three doubles, zero by default and compared exactly, without any tolerance.
 */
#pragma once

namespace host {

struct Point3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  bool operator==(const Point3&) const = default;
};

}  // namespace host
