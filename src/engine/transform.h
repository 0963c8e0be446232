#pragma once
// Placement of a scene object: local position, rotation and scale under a parent.
// World placement is derived and cached; changing a node marks it and its subtree, and
// only what a change can alter is computed again.

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& Owner() const { return owner_; }

  Transform* Parent() const { return parent_; }
  const std::vector<Transform*>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  bool IsChildOf(const Transform& ancestor) const;

  // Attaches to `parent` (nullptr: a root of the object's scene). With
  // keepWorldPlacement the node stays where it is in the world.
  void SetParent(Transform* parent, bool keepWorldPlacement = true);

  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 Right() const { return Rotation() * kRight; }
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);

  const Mat4& LocalToWorld() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;

  // Rises whenever the world placement of this node may have changed.
  uint64_t Version() const { return version_; }
  // Rises whenever its world rotation or scale may have changed (a move alone leaves it).
  uint64_t BasisVersion() const { return basisVersion_; }

  // Presentation only: the last change of this node's placement was an idle loop
  // carrying it along (a running belt's boats), which drawing may show less often, as
  // it does a bob. Any later change of its placement, its parent's included, ends it.
  void MarkCarriedByLoop() { carriedAt_ = version_; }
  bool CarriedByLoop() const { return carriedAt_ == version_; }

 private:
  friend class GameObject;
  friend class World;
  // A moved node's own turn and scale stay, so it and its subtree recompute only their
  // positions; a turned or scaled node's subtree recomputes both.
  void MarkDirty() { MarkDirty(true, true); }
  void MarkDirty(bool position, bool basis);
  void Recompute() const;
  const glm::dmat3& InverseWorldBasis() const;
  // The inverse of the world rotation, kept until the rotation changes: children turned
  // to a world heading every frame (walkers facing their way) ask for it each time.
  const Quat& InverseRotation() const;
  void DetachFromParent();

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Placement is composed in double precision: a node far from its parent (a
  // boat placed by world position under a container 1e8 away) keeps its world
  // position to the float it was given. The float local position mirrors it.
  glm::dvec3 localPositionExact_{0.0};
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};

  mutable glm::dvec3 worldPosition_{0.0};
  mutable glm::dmat3 worldBasis_{1.0};  // rotation and scale
  mutable Mat4 world_{1.f};
  mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::dmat3 inverseBasis_{1.0};
  mutable Quat inverseRotation_{1.f, 0.f, 0.f, 0.f};
  // What is stale: a stale position or basis makes its subtree's positions stale, a stale
  // basis its subtree's bases; the matrix and the inverse are built when asked for.
  mutable bool positionDirty_ = true;
  mutable bool basisDirty_ = true;
  mutable bool matrixDirty_ = true;
  mutable bool inverseDirty_ = true;
  mutable bool inverseRotationDirty_ = true;
  // Every child is known stale in position (in basis): marking this node again need not
  // visit them. A child that computes its placement clears these on its parent.
  mutable bool childrenPositionStale_ = false;
  mutable bool childrenBasisStale_ = false;
  uint64_t version_ = 0;
  uint64_t basisVersion_ = 0;
  uint64_t carriedAt_ = UINT64_MAX;  // the version MarkCarriedByLoop saw
};

}  // namespace engine
