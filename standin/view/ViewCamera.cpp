/*
 * Turns drags, wheel steps and framing into an orbit around a target, and that orbit into
 * projections and picking rays. The state is the target, yaw, pitch, distance and viewport; eye
 * and axes are derived from it afresh on each call, so nothing cached can go stale. Framing
 * depends on the viewport's shape, so setViewport() belongs before it.
 */
#include "standin/view/ViewCamera.h"

#include "standin/view/Vec3Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace standin {
namespace {

constexpr double FieldOfViewY = std::numbers::pi / 4;
constexpr double RadiansPerPixel = 0.01;
// Stops short of the poles, where the up direction would flip.
constexpr double MaxPitch = 1.5;
constexpr double ZoomPerStep = 0.85;
constexpr double MinDistance = 0.1;
constexpr double MaxDistance = 1e6;
// A little room around a framed level.
constexpr double FrameMargin = 1.1;
constexpr double MinFrameRadius = 0.5;
constexpr Vec3 WorldUp{0, 0, 1};

}  // namespace

void ViewCamera::setViewport(double width, double height) {
  // At least one pixel, because frameBox() divides by the height and rayThrough() by a focal
  // length proportional to it.
  width_ = std::max(width, 1.0);
  height_ = std::max(height, 1.0);
}

void ViewCamera::frame(std::span<const Vec3> points) {
  const std::optional<Box> box = boxAround(points);
  if (box) frameBox(box->low, box->high);
}

void ViewCamera::frameBox(Vec3 low, Vec3 high) {
  target_ = (low + high) * 0.5;
  const double radius = std::max(length(high - low) * 0.5, MinFrameRadius);
  const double halfHeight = FieldOfViewY / 2;
  const double halfWidth = std::atan(std::tan(FieldOfViewY / 2) * width_ / height_);
  // The narrower half angle decides, so the sphere around the box fits both ways. At 640 by 480
  // that is the vertical 22.5 degrees: a box with diagonal 3 gets 1.5 * 1.1 / 0.383, about 4.3.
  const double halfAngle = std::min(halfHeight, halfWidth);
  distance_ = std::clamp(radius * FrameMargin / std::sin(halfAngle), MinDistance, MaxDistance);
}

void ViewCamera::orbit(double dx, double dy) {
  yaw_ -= dx * RadiansPerPixel;
  pitch_ = std::clamp(pitch_ + dy * RadiansPerPixel, -MaxPitch, MaxPitch);
}

void ViewCamera::pan(double dx, double dy) {
  const Basis axes = basis();
  const double scale = unitsPerPixelAtTarget();
  // The target moves against the pointer, so the level follows it; screen y grows downwards, hence
  // the opposite signs.
  target_ = target_ - axes.right * (dx * scale) + axes.up * (dy * scale);
}

void ViewCamera::zoom(double steps) {
  distance_ = std::clamp(distance_ * std::pow(ZoomPerStep, steps), MinDistance, MaxDistance);
}

Vec3 ViewCamera::eye() const {
  const Vec3 away{std::cos(pitch_) * std::cos(yaw_), std::cos(pitch_) * std::sin(yaw_),
                  std::sin(pitch_)};
  return target_ + away * distance_;
}

CameraProjection ViewCamera::projection() const {
  const Basis axes = basis();
  return {eye(), axes.right, axes.up, axes.forward, focalLength(), width_, height_};
}

Vec3 ViewCamera::toCamera(Vec3 world) const { return projection().toCamera(world); }

ScreenPoint ViewCamera::projectCamera(Vec3 camera) const {
  return projection().projectCamera(camera);
}

std::optional<ScreenPoint> ViewCamera::project(Vec3 world) const {
  const Vec3 camera = toCamera(world);
  // Written as a negation so that NaN is refused too.
  if (!(camera.z >= NearDistance)) return std::nullopt;
  return projectCamera(camera);
}

Ray ViewCamera::rayThrough(ScreenPoint pixel) const {
  const Basis axes = basis();
  const double focal = focalLength();
  // Undoes projectCamera() for a depth of 1: the centre pixel gives forward alone.
  const Vec3 direction = axes.right * ((pixel.x - width_ / 2) / focal) +
                         axes.up * ((height_ / 2 - pixel.y) / focal) + axes.forward;
  return {eye(), normalized(direction)};
}

ViewCamera::Basis ViewCamera::basis() const {
  const Vec3 forward = normalized(target_ - eye());
  // Not zero, since the pitch stays off the poles. The up axis then needs no normalizing, being
  // the cross of two perpendicular unit vectors.
  const Vec3 right = normalized(cross(forward, WorldUp));
  return {right, cross(right, forward), forward};
}

double ViewCamera::focalLength() const { return height_ / 2 / std::tan(FieldOfViewY / 2); }

double ViewCamera::unitsPerPixelAtTarget() const { return distance_ / focalLength(); }

}  // namespace standin
