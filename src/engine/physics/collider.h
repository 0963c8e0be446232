#pragma once
// Collision volumes on scene objects. A collider follows its object's world
// placement (parents included) and is scaled by the object's lossy scale; its
// centre and size are in the object's local space. It takes part in the collision
// world while it is active and enabled: a hidden object's or a disabled collider's
// volume is out, and everything already inside it is reported as entering again
// when it comes back.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/defaults.h"

namespace engine {

class PhysicsWorld;

namespace detail {
struct CollisionBody;

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's volume in its object's frame, with the lossy scale applied.
struct ShapeSpec {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.f};          // box
  float radius = 0.f;             // sphere, capsule
  float halfSegment = 0.f;        // capsule: half the distance between the caps' centres
  Quat axis{1.f, 0.f, 0.f, 0.f};  // capsule: turns its local Y onto the chosen axis
  bool operator==(const ShapeSpec&) const = default;
};
}  // namespace detail

class Collider : public Component {
 public:
  ~Collider() override;

  // The object's tag and layer, read when asked (a retag takes effect at once).
  const std::string& Tag() const;
  int Layer() const;

  // A trigger reports overlaps through OnTriggerEnter/Exit; two solid colliders
  // through OnContactEnter/Exit. Switching it restarts the collider's overlaps,
  // as a switch off and on would.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);

  // Taking part in the collision world now.
  bool InCollisionWorld() const { return physics_ != nullptr; }

  // The point of the volume nearest `worldPoint` (the point itself when inside),
  // at the object's current placement.
  Vec3 ClosestPoint(const Vec3& worldPoint) const;

 protected:
  explicit Collider(const Vec3& center);
  // The volume to build, given the object's lossy scale.
  virtual detail::ShapeSpec Shape(const Vec3& lossyScale) const = 0;
  // Size setters call this so the collision world places the volume again.
  void ShapeChanged() { dirty_ = true; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* physics_ = nullptr;  // set while in the collision world
  std::unique_ptr<detail::CollisionBody> body_;
  uint64_t serial_ = 0;         // join order; a new one every time it joins
  size_t slot_ = 0;             // index in the physics world's list
  uint64_t syncedVersion_ = 0;  // the transform version the volume was placed at
  uint64_t syncedBasis_ = 0;    // and its basis version
  bool dirty_ = true;           // centre or size changed since it was placed
  bool isTrigger_ = false;
  Vec3 center_;
};

class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(const Vec3& size = physics_defaults::kBoxSize,
                       const Vec3& center = Vec3(0.f))
      : Collider(center), size_(size) {}
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size);

 protected:
  detail::ShapeSpec Shape(const Vec3& lossyScale) const override;

 private:
  Vec3 size_;
};

class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = physics_defaults::kSphereRadius,
                          const Vec3& center = Vec3(0.f))
      : Collider(center), radius_(radius) {}
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  detail::ShapeSpec Shape(const Vec3& lossyScale) const override;

 private:
  float radius_;
};

// The local axis a capsule runs along.
enum class Axis { X, Y, Z };

class CapsuleCollider final : public Collider {
 public:
  explicit CapsuleCollider(float radius = physics_defaults::kCapsuleRadius,
                           float height = physics_defaults::kCapsuleHeight, Axis axis = Axis::Y,
                           const Vec3& center = Vec3(0.f))
      : Collider(center), radius_(radius), height_(height), axis_(axis) {}
  float Radius() const { return radius_; }
  // End to end, caps included; never less than the diameter.
  float Height() const { return height_; }
  Axis Direction() const { return axis_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(Axis axis);

 protected:
  detail::ShapeSpec Shape(const Vec3& lossyScale) const override;

 private:
  float radius_;
  float height_;
  Axis axis_;
};

}  // namespace engine
