#pragma once
// Bullet's side of a collider: its collision object and its convex shape. The
// shape lives inside the body and is rebuilt in place, so resizing never touches
// the heap. Only the physics layer's own sources include this header.

#include <btBulletCollisionCommon.h>

#include <variant>

#include "engine/math.h"
#include "engine/physics/box_overlap.h"
#include "engine/physics/collider.h"

namespace engine {
class Transform;
}

namespace engine::detail {

struct Pose {
  Vec3 origin{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Where a collider's volume is: its centre carried by the object's placement,
// turned by the object's rotation and then by the shape's own axis.
Pose ColliderPose(const Transform& transform, const Vec3& center, const ShapeSpec& spec);

// The point of the volume nearest `point`; `point` itself when inside.
Vec3 ClosestPointOn(const ShapeSpec& spec, const Pose& pose, const Vec3& point);

inline btVector3 ToBullet(const Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBullet(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}

struct CollisionBody {
  explicit CollisionBody(Collider& owner);
  CollisionBody(const CollisionBody&) = delete;
  CollisionBody& operator=(const CollisionBody&) = delete;

  // Moves the body to `pose`, rebuilding the shape only when `spec` differs.
  void Place(const ShapeSpec& newSpec, const Pose& newPose);
  // Moves a placed body to `origin`, its shape and rotation kept.
  void MoveTo(const Vec3& origin) {
    pose.origin = origin;
    btTransform moved = object.getWorldTransform();
    moved.setOrigin(ToBullet(origin));
    object.setWorldTransform(moved);
  }
  bool Built() const { return shape.index() != 0; }
  // A box body's volume as Bullet tests it; only for bodies of ShapeKind::Box.
  BoxVolume Box() const {
    const btBoxShape& box = std::get<btBoxShape>(shape);
    return {&pose, FromBullet(box.getHalfExtentsWithoutMargin()), box.getMargin()};
  }
  static CollisionBody& Of(const btCollisionObject& object) {
    return *static_cast<CollisionBody*>(object.getUserPointer());
  }
  static CollisionBody& Of(const btBroadphaseProxy& proxy) {
    return Of(*static_cast<const btCollisionObject*>(proxy.m_clientObject));
  }

  Collider& owner;
  btCollisionObject object;
  std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShape> shape;
  ShapeSpec spec;
  Pose pose;
};

}  // namespace engine::detail
