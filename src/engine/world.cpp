#include "engine/world.h"

#include <cassert>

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
  c.frameSlot_ = frameList_.size();
  frameList_.push_back(&c);
  framePasses_.push_back(0);
}

void World::OnComponentDead(Component& c) {
  assert(c.frameSlot_ < frameList_.size() && frameList_[c.frameSlot_] == &c);
  frameList_[c.frameSlot_] = nullptr;
  framePasses_[c.frameSlot_] = kSkipsUpdate | kSkipsLateUpdate;
  ++frameListHoles_;
}

void World::CompactFrameList() {
  if (iteratingFrameList_ > 0 || frameListHoles_ == 0) return;
  size_t out = 0;
  for (size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    if (!c) continue;
    c->frameSlot_ = out;
    framePasses_[out] = framePasses_[i];
    frameList_[out++] = c;
  }
  frameList_.resize(out);
  framePasses_.resize(out);
  frameListHoles_ = 0;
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

template <class Step>
void World::ForEachStarted(uint8_t skip, Step step) {
  ++iteratingFrameList_;
  // Components woken during the pass have not started, so the end is fixed here. Those
  // whose kind has no such pass are passed over without touching them (see Component).
  const size_t count = frameList_.size();
  for (size_t i = 0; i < count; ++i) {
    if (framePasses_[i] & skip) continue;
    Component* c = frameList_[i];
    if (c && c->started_ && !step(*c)) framePasses_[i] |= skip;
  }
  --iteratingFrameList_;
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
  ForEachStarted(kSkipsUpdate, [](Component& c) {
    c.Update();
    return !c.noUpdate_;
  });
  routines_.Step();
  RunStage(StageSlot::Tweens);
  RunStage(StageSlot::Physics);
  ForEachStarted(kSkipsLateUpdate, [](Component& c) {
    c.LateUpdate();
    return !c.noLateUpdate_;
  });
  RunStage(StageSlot::Render);
  FlushDestroys();
  CompactFrameList();
  inFrame_ = false;
}

GameObject* World::Find(std::string_view name) const {
  for (Scene* scene : scenes_->LoadedScenes())
    if (GameObject* o = scene->Find(name)) return o;
  return nullptr;
}

}  // namespace engine
