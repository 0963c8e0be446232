#include "engine/world.h"

#include <cassert>
#include <cstdint>

#include "engine/background/background.h"
#include "engine/log.h"

namespace engine {

World::World(uint64_t seed)
    : random_(seed), routines_(clock_), scenes_(std::make_unique<SceneManager>(*this)) {}

World::~World() {
  // Scenes first, with the full lifecycle, while routines and clock still exist.
  scenes_.reset();
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  Scene& scene = parent ? parent->Owner().GetScene() : scenes_->ActiveScene();
  if (!parent) return scene.CreateObject(std::move(name));
  auto object = std::make_unique<GameObject>(*this, scene, std::move(name));
  GameObject& ref = *object;
  scene.Adopt(std::move(object));
  ref.transform_.parent_ = parent;
  parent->children_.push_back(&ref.transform_);
  ref.transform_.MarkDirty();
  ref.RefreshActive();
  return ref;
}

GameObject& World::Instantiate(const Template& recipe, Transform* parent) {
  return Build(recipe, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const Template& recipe, const Vec3& worldPosition,
                               const Quat& worldRotation, Transform* parent) {
  return Build(recipe, parent, &worldPosition, &worldRotation);
}

GameObject& World::Build(const Template& recipe, Transform* parent, const Vec3* worldPosition,
                         const Quat* worldRotation) {
  LifecycleScope scope(*this);
  GameObject& object = CreateObject(recipe.name, parent);
  // Built on hold: the subtree wakes only once it is complete.
  object.held_ = true;
  object.RefreshActive();
  if (recipe.build) recipe.build(object);
  if (worldPosition) object.transform_.SetPosition(*worldPosition);
  if (worldRotation) object.transform_.SetRotation(*worldRotation);
  object.held_ = false;
  object.RefreshActive();
  return object;
}

void World::Destroy(GameObject& object) {
  if (!inFrame_ && lifecycleDepth_ == 0) {
    DestroyNow(object);
    return;
  }
  destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (!inFrame_ && lifecycleDepth_ == 0) {
    DestroyComponentNow(component);
    return;
  }
  destroyComponentQueue_.emplace_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.GetTransform().Parent()) object.GetTransform().SetParent(nullptr, true);
  Scene& from = object.GetScene();
  Scene& to = scenes_->PersistentScene();
  if (&from == &to) return;
  from.RemoveRoot(object);
  object.MoveToScene(to);
  to.AddRoot(object);
  object.RefreshActive();
}

void World::DestroyNow(GameObject& object) {
  if (object.destroyPending_) return;
  LifecycleScope scope(*this);
  // Switch the subtree off first (OnDisable, routines end), then OnDestroy, then free.
  object.destroyPending_ = true;
  object.RefreshActive();
  std::vector<GameObject*> subtree{&object};
  for (size_t i = 0; i < subtree.size(); ++i) {
    GameObject& o = *subtree[i];
    o.destroyPending_ = true;
    for (Transform* child : o.transform_.Children()) subtree.push_back(&child->Owner());
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.destroying_ = true;
      c.SyncLive();
      routines_.StopAll(&c);
      if (c.awoken_) c.OnDestroy();
    }
  }
  if (object.transform_.Parent())
    object.transform_.DetachFromParent();
  else
    object.scene_->RemoveRoot(object);
  for (size_t i = subtree.size(); i-- > 0;) subtree[i]->scene_->Release(*subtree[i]).reset();
}

void World::DestroyComponentNow(Component& component) {
  if (component.destroying_) return;
  LifecycleScope scope(*this);
  component.destroying_ = true;
  component.SyncLive();
  routines_.StopAll(&component);
  if (component.awoken_) component.OnDestroy();
  std::erase_if(component.owner_->components_,
                [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void World::OnComponentLive(Component& c) {
  ++liveComponents_;
  // A kind already known to have no such pass is not listed for it again.
  if (!c.noUpdate_) updatePass_.Add(c, c.updateSlot_);
  if (!c.noLateUpdate_) latePass_.Add(c, c.lateSlot_);
}

void World::OnComponentDead(Component& c) {
  --liveComponents_;
  updatePass_.Drop(c.updateSlot_);
  latePass_.Drop(c.lateSlot_);
}

void World::PassList::Add(Component& c, size_t& slot) {
  slot = entries.size();
  entries.push_back(&c);
}

void World::PassList::Drop(size_t& slot) {
  if (slot == kNoSlot) return;
  entries[slot] = nullptr;
  slot = kNoSlot;
  ++holes;
}

void World::PassList::Compact(size_t Component::*slotOf) {
  if (iterating > 0 || holes == 0) return;
  size_t out = 0;
  for (Component* c : entries) {
    if (!c) continue;
    c->*slotOf = out;
    entries[out++] = c;
  }
  entries.resize(out);
  holes = 0;
}

void World::RunStarts() {
  // Starting may wake new components; theirs run in this pass too.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

namespace {
constexpr size_t kPrefetchAhead = 4;

// The object's first line and the next (its flags often lie across the two), as
// addresses only: nothing is read through them, so a hole (null) is fine.
void PrefetchLines(const Component* c) {
  const auto at = reinterpret_cast<std::uintptr_t>(c);
  __builtin_prefetch(c);
  __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
}
}  // namespace

template <class Step>
void World::ForEachStarted(PassList& pass, size_t Component::*slotOf, Step step) {
  ++pass.iterating;
  // Components woken during the pass have not started, so the end is fixed here. Those
  // whose kind has no such pass leave its list after their first call (see Component).
  const size_t count = pass.entries.size();
  for (size_t i = 0; i < count; ++i) {
    // Components lie scattered over the heap and each step reads a few lines of its
    // own: asking for those of one a little further down the list while this one runs
    // hides most of the wait for memory. A hint only, harmless past the end or on a hole.
    if (i + kPrefetchAhead < count) PrefetchLines(pass.entries[i + kPrefetchAhead]);
    Component* c = pass.entries[i];
    if (c && c->started_ && !step(*c)) pass.Drop(c->*slotOf);
  }
  --pass.iterating;
}

void World::FlushDestroys() {
  // OnDestroy may queue more.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    for (Ref<Component>& c : std::exchange(destroyComponentQueue_, {}))
      if (Component* alive = c.Get()) DestroyComponentNow(*alive);
    for (Ref<GameObject>& o : std::exchange(destroyQueue_, {}))
      if (GameObject* alive = o.Get()) DestroyNow(*alive);
  }
}

void World::EndLifecycleCall() {
  // Outside a frame, what a lifecycle call destroyed goes once the outermost call is over.
  if (--lifecycleDepth_ == 0 && !inFrame_) FlushDestroys();
}

void World::RunStage(StageSlot slot) {
  if (FrameStage* stage = stages_[static_cast<size_t>(slot)]) stage->Step(*this);
}

void World::Frame(double rawDeltaSeconds) {
  assert(!inFrame_ && "World::Frame is not re-entrant");
  inFrame_ = true;
  clock_.Advance(rawDeltaSeconds);
  scenes_->ProcessLoads();
  RunStage(StageSlot::Input);
  RunStage(StageSlot::Network);  // finished requests are seen by this frame's routines
  RunStarts();
  ForEachStarted(updatePass_, &Component::updateSlot_, [](Component& c) {
    c.Update();
    return !c.noUpdate_;
  });
  routines_.Step();
  RunStage(StageSlot::Tweens);
  RunStage(StageSlot::Physics);
  ForEachStarted(latePass_, &Component::lateSlot_, [](Component& c) {
    c.LateUpdate();
    return !c.noLateUpdate_;
  });
  RunStage(StageSlot::Render);
  FlushDestroys();
  updatePass_.Compact(&Component::updateSlot_);
  latePass_.Compact(&Component::lateSlot_);
  inFrame_ = false;
  // Where there are no threads, the background work has its slice of the frame here.
  Background().Pump();
}

GameObject* World::Find(std::string_view name) const {
  for (Scene* scene : scenes_->LoadedScenes())
    if (GameObject* o = scene->Find(name)) return o;
  return nullptr;
}

}  // namespace engine
