#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"

namespace engine {

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::MarkDirty(bool position, bool basis) {
  // A stale node's subtree is always stale too, so a node already stale in every way
  // asked stops the walk. Whoever watches Version() reads the placement, which cleans
  // the chain, so it sees the next rise.
  ++version_;
  if (basis) ++basisVersion_;
  const bool newPosition = position && !positionDirty_;
  const bool newBasis = basis && !basisDirty_;
  if (!newPosition && !newBasis) return;
  positionDirty_ = positionDirty_ || position;
  basisDirty_ = basisDirty_ || basis;
  matrixDirty_ = true;
  if (newBasis) inverseDirty_ = inverseRotationDirty_ = true;
  // Children still stale from an earlier mark (nobody read them since) would each stop
  // at once: a moving node's subtree is not walked again every frame it moves.
  if (childrenPositionStale_ && (!newBasis || childrenBasisStale_)) return;
  for (Transform* child : children_) child->MarkDirty(true, newBasis);
  childrenPositionStale_ = true;
  childrenBasisStale_ = childrenBasisStale_ || newBasis;
}

void Transform::Recompute() const {
  if (!positionDirty_ && !basisDirty_) return;
  if (parent_) parent_->Recompute();
  if (basisDirty_) {
    const glm::dquat rotation(localRotation_.w, localRotation_.x, localRotation_.y,
                              localRotation_.z);
    glm::dmat3 basis = glm::mat3_cast(rotation);
    for (int i = 0; i < 3; ++i) basis[i] *= static_cast<double>(localScale_[i]);
    if (parent_) {
      worldBasis_ = parent_->worldBasis_ * basis;
      worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
      worldBasis_ = basis;
      worldRotation_ = localRotation_;
    }
    basisDirty_ = false;
    if (parent_) parent_->childrenBasisStale_ = false;
  }
  if (positionDirty_) {
    worldPosition_ = parent_ ? parent_->worldPosition_ + parent_->worldBasis_ * localPositionExact_
                             : localPositionExact_;
    positionDirty_ = false;
    if (parent_) parent_->childrenPositionStale_ = false;
  }
}

const glm::dmat3& Transform::InverseWorldBasis() const {
  Recompute();
  if (inverseDirty_) {
    inverseBasis_ = glm::inverse(worldBasis_);
    inverseDirty_ = false;
  }
  return inverseBasis_;
}

const Quat& Transform::InverseRotation() const {
  Recompute();
  if (inverseRotationDirty_) {
    inverseRotation_ = glm::inverse(worldRotation_);
    inverseRotationDirty_ = false;
  }
  return inverseRotation_;
}

const Mat4& Transform::LocalToWorld() const {
  Recompute();
  if (matrixDirty_) {
    world_ = Mat4(glm::mat3(worldBasis_));
    world_[3] = Vec4(Vec3(worldPosition_), 1.f);
    matrixDirty_ = false;
  }
  return world_;
}

// Setting what a node already holds changes nothing: its subtree stays clean and its
// version stays, so colliders under it are not placed again (many behaviours set a
// placement every frame that only sometimes changes).
void Transform::SetLocalPosition(const Vec3& p) {
  const glm::dvec3 exact(p);
  if (exact == localPositionExact_ && p == localPosition_) return;
  localPositionExact_ = exact;
  localPosition_ = p;
  MarkDirty(true, false);
}

void Transform::SetLocalRotation(const Quat& q) {
  const Quat normal = glm::normalize(q);
  if (normal == localRotation_) return;
  localRotation_ = normal;
  MarkDirty(false, true);
}

void Transform::SetLocalScale(const Vec3& s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkDirty(false, true);
}

Vec3 Transform::Position() const {
  Recompute();
  return Vec3(worldPosition_);
}

Quat Transform::Rotation() const {
  Recompute();
  return worldRotation_;
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  const glm::dmat3& inverse = parent_->InverseWorldBasis();
  const glm::dvec3 exact = inverse * (glm::dvec3(world) - parent_->worldPosition_);
  if (exact == localPositionExact_) return;
  localPositionExact_ = exact;
  localPosition_ = Vec3(localPositionExact_);
  MarkDirty(true, false);
}

void Transform::SetRotation(const Quat& world) {
  SetLocalRotation(parent_ ? parent_->InverseRotation() * world : world);
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 direction = worldTarget - Position();
  if (glm::length(direction) < 1e-6f) return;
  SetRotation(LookRotation(direction, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Recompute();
  return Vec3(worldPosition_ + worldBasis_ * glm::dvec3(local));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const glm::dmat3& inverse = InverseWorldBasis();
  return Vec3(inverse * (glm::dvec3(world) - worldPosition_));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
  if (parent == parent_) return;
  owner_.Reparent(parent ? &parent->Owner() : nullptr, keepWorldPlacement);
}

}  // namespace engine
