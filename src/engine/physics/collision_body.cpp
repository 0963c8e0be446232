/*
 * Works out where a collider's volume sits and which of its points is nearest a given one, and
 * keeps the Bullet object in step with that placement. Place stores the spec and pose beside the
 * Bullet shape, so nearest-point queries and Bullet's own tests describe the same volume. It has
 * to run before the object joins a collision world, because until then the object has no shape.
 */
#include "engine/physics/collision_body.h"

#include <algorithm>

#include "engine/transform.h"

namespace engine::detail {

Pose ColliderPose(const Transform& transform, const Vec3& center, const ShapeSpec& spec) {
  Pose pose;
  pose.origin = transform.TransformPoint(center);
  pose.rotation =
      spec.kind == ShapeKind::Capsule ? transform.Rotation() * spec.axis : transform.Rotation();
  return pose;
}

namespace {
// The nearest point to `p` of a segment from -halfLength to +halfLength along local Y.
Vec3 ClosestOnSegment(const Vec3& local, float halfLength) {
  return Vec3(0.f, std::clamp(local.y, -halfLength, halfLength), 0.f);
}

// Pulls `p` onto a sphere of `radius` around `c` when it lies outside.
Vec3 ClampToBall(const Vec3& c, float radius, const Vec3& p) {
  const Vec3 d = p - c;
  const float length = glm::length(d);
  // A point at the centre returns before the division, so a zero length never divides.
  return length <= radius ? p : c + d * (radius / length);
}
}  // namespace

Vec3 ClosestPointOn(const ShapeSpec& spec, const Pose& pose, const Vec3& point) {
  // Undoing the pose lets each shape be clamped along its own axes; the result is turned back at
  // the end.
  const Vec3 local = glm::inverse(pose.rotation) * (point - pose.origin);
  Vec3 nearest;
  switch (spec.kind) {
    case ShapeKind::Box:
      nearest = glm::clamp(local, -spec.halfExtents, spec.halfExtents);
      break;
    case ShapeKind::Sphere:
      nearest = ClampToBall(Vec3(0.f), spec.radius, local);
      break;
    case ShapeKind::Capsule:
      // With halfSegment 0.5 and radius 0.5, local (3, 0.2, 0) gives segment point (0, 0.2, 0) and
      // nearest point (0.5, 0.2, 0).
      nearest = ClampToBall(ClosestOnSegment(local, spec.halfSegment), spec.radius, local);
      break;
  }
  return pose.origin + pose.rotation * nearest;
}

CollisionBody::CollisionBody(Collider& collider) : owner(collider) {
  object.setUserPointer(this);
  // Reports come from our own pass over the pairs, never from a contact response.
  object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

void CollisionBody::Place(const ShapeSpec& newSpec, const Pose& newPose) {
  // The index check forces the first build even when newSpec equals the default spec.
  if (shape.index() == 0 || !(newSpec == spec)) {
    spec = newSpec;
    switch (spec.kind) {
      case ShapeKind::Box:
        shape.emplace<btBoxShape>(ToBullet(spec.halfExtents));
        object.setCollisionShape(&std::get<btBoxShape>(shape));
        break;
      case ShapeKind::Sphere:
        shape.emplace<btSphereShape>(spec.radius);
        object.setCollisionShape(&std::get<btSphereShape>(shape));
        break;
      case ShapeKind::Capsule:
        // Bullet takes a capsule's height between its cap centres, so the caps are left out.
        shape.emplace<btCapsuleShape>(spec.radius, 2.f * spec.halfSegment);
        object.setCollisionShape(&std::get<btCapsuleShape>(shape));
        break;
    }
  }
  pose = newPose;
  object.setWorldTransform(btTransform(ToBullet(pose.rotation), ToBullet(pose.origin)));
}

}  // namespace engine::detail
