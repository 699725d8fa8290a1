#pragma once

#include "standin/Vec3.h"

#include <optional>
#include <span>

namespace standin {

// A position on the view in pixels, y growing downwards.
struct ScreenPoint {
  double x = 0;
  double y = 0;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// A camera's view fixed for one frame: its basis and eye worked out once, then used for every
// point projected.
class CameraProjection {
 public:
  CameraProjection(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward, double focalLength, double width,
                   double height)
      : eye_(eye), right_(right), up_(up), forward_(forward), focal_(focalLength), width_(width),
        height_(height) {}

  Vec3 eye() const { return eye_; }
  double focalLength() const { return focal_; }
  double width() const { return width_; }
  double height() const { return height_; }
  // x to the right, y up, z the distance in front of the eye.
  Vec3 toCamera(Vec3 world) const {
    const Vec3 offset{world.x - eye_.x, world.y - eye_.y, world.z - eye_.z};
    return {along(offset, right_), along(offset, up_), along(offset, forward_)};
  }
  // A camera-frame point at least NearDistance in front of the eye.
  ScreenPoint projectCamera(Vec3 camera) const {
    const double scale = focal_ / camera.z;
    return {width_ / 2 + camera.x * scale, height_ / 2 - camera.y * scale};
  }

 private:
  static double along(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

  Vec3 eye_;
  Vec3 right_;
  Vec3 up_;
  Vec3 forward_;
  double focal_;
  double width_;
  double height_;
};

// An orbiting perspective camera over a level whose z axis points up: it looks at a target from
// a distance, turned by a yaw around z and a pitch above the horizon.
class ViewCamera {
 public:
  // Points closer to the eye than this are clipped away.
  static constexpr double NearDistance = 0.01;

  void setViewport(double width, double height);
  double viewportWidth() const { return width_; }
  double viewportHeight() const { return height_; }

  // Looks at the middle of the points from as near as still shows all of them. No points: no move.
  void frame(std::span<const Vec3> points);
  // The same for the box between the two corners.
  void frameBox(Vec3 low, Vec3 high);
  // Drags in pixels: orbit turns around the target, pan moves the target with the pointer.
  void orbit(double dx, double dy);
  void pan(double dx, double dy);
  // Wheel steps; positive ones come closer.
  void zoom(double steps);

  Vec3 eye() const;
  Vec3 target() const { return target_; }
  CameraProjection projection() const;
  // x to the right, y up, z the distance in front of the eye.
  Vec3 toCamera(Vec3 world) const;
  // A camera-frame point at least NearDistance in front of the eye.
  ScreenPoint projectCamera(Vec3 camera) const;
  // Nothing for a point closer than NearDistance, or behind the eye.
  std::optional<ScreenPoint> project(Vec3 world) const;
  Ray rayThrough(ScreenPoint pixel) const;

  bool operator==(const ViewCamera&) const = default;

 private:
  struct Basis {
    Vec3 right;
    Vec3 up;
    Vec3 forward;
  };

  Basis basis() const;
  double focalLength() const;
  double unitsPerPixelAtTarget() const;

  // From the south-west and above, so that a room shows its floor and two of its walls.
  static constexpr double DefaultYaw = -2.35;
  static constexpr double DefaultPitch = 0.6;
  static constexpr double DefaultDistance = 20;
  static constexpr double DefaultWidth = 640;
  static constexpr double DefaultHeight = 480;

  Vec3 target_;
  double yaw_ = DefaultYaw;
  double pitch_ = DefaultPitch;
  double distance_ = DefaultDistance;
  double width_ = DefaultWidth;
  double height_ = DefaultHeight;
};

}  // namespace standin
