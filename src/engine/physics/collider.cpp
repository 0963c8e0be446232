/*
 * Ties collision volumes to their component's life and turns local sizes into shape specs.
 * Enabling joins the physics world; disabling or destruction leaves it, with physics_ telling
 * whether there is anything to leave. Centre and size setters just raise dirty_, while a trigger
 * switch leaves and joins again.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/collision_body.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_defaults::kMinExtent;

Collider::Collider(const Vec3& center) : center_(center) {}

Collider::~Collider() {
  // Normally OnDisable has taken it out already; this covers a collider freed without one.
  if (physics_) physics_->Leave(*this);
}

const std::string& Collider::Tag() const {
  return Owner().Tag();
}

int Collider::Layer() const {
  return Owner().Layer();
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  // Kept in a local because physics_ is set only during membership; the flag changes between
  // leaving and joining, so the collider is never a member while it flips.
  PhysicsWorld* physics = physics_;
  if (physics) physics->Leave(*this);
  isTrigger_ = trigger;
  if (physics) physics->Join(*this);
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  dirty_ = true;
}

// Works from the current transform and sizes, not from the placed body, so it also answers for a
// disabled collider.
Vec3 Collider::ClosestPoint(const Vec3& worldPoint) const {
  const Transform& transform = GetTransform();
  const detail::ShapeSpec spec = Shape(transform.LossyScale());
  return detail::ClosestPointOn(spec, detail::ColliderPose(transform, center_, spec), worldPoint);
}

void Collider::OnEnable() {
  Physics(GetWorld()).Join(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->Leave(*this);
}

namespace {
Vec3 Magnitudes(const Vec3& v) {
  return glm::abs(v);
}
float Largest(const Vec3& v) {
  return std::max({v.x, v.y, v.z});
}
}  // namespace

void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  ShapeChanged();
}

detail::ShapeSpec BoxCollider::Shape(const Vec3& lossyScale) const {
  detail::ShapeSpec spec;
  spec.kind = detail::ShapeKind::Box;
  // Taking magnitudes lets a mirrored scale work: size 2 at scale -3 gives a half extent of 3. The
  // floor keeps a flat box from having zero thickness.
  spec.halfExtents = glm::max(Magnitudes(size_ * lossyScale) * 0.5f, Vec3(kMinExtent));
  return spec;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

detail::ShapeSpec SphereCollider::Shape(const Vec3& lossyScale) const {
  detail::ShapeSpec spec;
  spec.kind = detail::ShapeKind::Sphere;
  // A sphere stays round: the largest scale axis sizes it.
  spec.radius = std::max(std::abs(radius_) * Largest(Magnitudes(lossyScale)), kMinExtent);
  return spec;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
  axis_ = axis;
  ShapeChanged();
}

detail::ShapeSpec CapsuleCollider::Shape(const Vec3& lossyScale) const {
  const int along = static_cast<int>(axis_);
  const Vec3 scale = Magnitudes(lossyScale);
  // The radius follows the larger of the two axes across the capsule.
  float across = 0.f;
  for (int i = 0; i < 3; ++i)
    if (i != along) across = std::max(across, scale[i]);

  detail::ShapeSpec spec;
  spec.kind = detail::ShapeKind::Capsule;
  spec.radius = std::max(std::abs(radius_) * across, kMinExtent);
  // Height includes the caps, so it cannot fall below the diameter. Radius 0.5 and height 3 at
  // scale 1 leave a half segment of 1; height 0.5 is raised to a half height of 0.5, leaving 0, a
  // sphere.
  const float halfHeight = std::max(std::abs(height_) * scale[along] * 0.5f, spec.radius);
  spec.halfSegment = halfHeight - spec.radius;
  // Bullet's capsule runs along its local Y.
  constexpr float kQuarterTurn = 1.57079632679489661923f;
  switch (axis_) {
    case Axis::X:
      // The sign matters: a negative quarter turn about +Z carries +Y onto +X, while the Z case
      // needs a positive one about +X.
      spec.axis = glm::angleAxis(-kQuarterTurn, kForward);
      break;
    case Axis::Y:
      break;
    case Axis::Z:
      spec.axis = glm::angleAxis(kQuarterTurn, kRight);
      break;
  }
  return spec;
}

}  // namespace engine
