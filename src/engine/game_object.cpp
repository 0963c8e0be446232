#include "engine/game_object.h"

#include <cassert>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string name)
    : world_(world), scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

bool GameObject::ComputeActive() const {
  if (!activeSelf_ || held_ || destroyPending_) return false;
  const Transform* parent = transform_.Parent();
  return parent ? parent->Owner().activeInHierarchy_ : scene_->IsLoaded();
}

void GameObject::RefreshActive() {
  const bool now = ComputeActive();
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World::LifecycleScope scope(world_);
  // Index loops: lifecycle calls may add components or children; a repeated
  // refresh is harmless and moved children are refreshed by the move itself.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->SyncLive();
  const auto& children = transform_.Children();
  for (size_t i = 0; i < children.size(); ++i) children[i]->Owner().RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  c.transform_ = &transform_;
  c.world_ = &world_;
  // Most objects carry a few components: room for them at once, not a growth step each.
  if (components_.empty()) components_.reserve(4);
  // A component joins the world's lists by a Ref when it first goes live, which can be
  // in any frame of play (a bubble first shown): its life token is made now, while the
  // level is built, so steady frames allocate nothing for it.
  (void)c.LifeToken();
  components_.push_back(std::move(component));
  c.SyncLive();
}

void GameObject::MoveToScene(Scene& target) {
  if (scene_ == &target) return;
  target.Adopt(scene_->Release(*this));
  scene_ = &target;
  for (Transform* child : transform_.Children()) child->Owner().MoveToScene(target);
}

void GameObject::Reparent(GameObject* parent, bool keepWorldPlacement) {
  if (parent && parent->transform_.IsChildOf(transform_)) {
    Log::Error("cannot attach '" + name_ + "' under its own descendant '" + parent->name_ + "'");
    return;
  }
  const Vec3 worldPosition = transform_.Position();
  const Quat worldRotation = transform_.Rotation();
  const Vec3 worldScale = transform_.LossyScale();

  if (transform_.Parent())
    transform_.DetachFromParent();
  else
    scene_->RemoveRoot(*this);

  if (parent) {
    MoveToScene(*parent->scene_);
    transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&transform_);
  } else {
    scene_->AddRoot(*this);
  }
  transform_.MarkDirty();

  if (keepWorldPlacement) {
    transform_.SetPosition(worldPosition);
    transform_.SetRotation(worldRotation);
    Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3(1.f);
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] == 0.f) parentScale[i] = 1.f;
    transform_.SetLocalScale(worldScale / parentScale);
  }
  RefreshActive();
}

}  // namespace engine
