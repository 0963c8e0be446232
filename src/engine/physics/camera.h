#pragma once
// A perspective camera on a scene object: it looks along its object's forward
// (+Z) with the object's up, from the object's world position (scale plays no part).
//
// Screen coordinates are pixels with the origin at the top-left corner of the
// viewport and y growing downwards, as the windowing layer reports the pointer;
// (width / 2, height / 2) is the centre of the view.

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/defaults.h"
#include "engine/physics/query.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  Camera() = default;

  // Vertical field of view in degrees.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetClipPlanes(float nearClip, float farClip);
  const Vec2& ViewportSize() const { return viewport_; }
  void SetViewportSize(const Vec2& pixels) { viewport_ = pixels; }
  float Aspect() const { return viewport_.y > 0.f ? viewport_.x / viewport_.y : 1.f; }

  // The ray from the near plane through `screen`, going away from the camera.
  Ray ScreenPointToRay(const Vec2& screen) const;
  // x, y: the pixel where `world` appears; z: its depth in front of the camera in
  // world units (negative behind it, where x and y mean nothing).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The point seen at pixel (x, y) at depth z: the inverse of WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  // The first live camera on an object tagged "MainCamera" in the loaded scenes,
  // searched depth first from the scenes' roots; null when there is none.
  static Camera* Main(World& world);

 private:
  // The view direction through a pixel, in the camera's own frame, at depth 1.
  Vec3 LocalDirection(const Vec2& screen) const;

  float fieldOfView_ = physics_defaults::kCameraFieldOfView;
  float near_ = physics_defaults::kCameraNear;
  float far_ = physics_defaults::kCameraFar;
  Vec2 viewport_ = physics_defaults::kCameraViewport;
};

}  // namespace engine
