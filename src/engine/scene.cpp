/*
 * Keeps each scene's objects in a slot list that owns them, and works off queued requests to load
 * and unload scenes. Requests join pending_ or pendingUnloads_; ProcessLoads later takes the
 * unloads first, then the loads in turn: a builder fills a scene that isn't activated yet, then
 * Activate destroys the scenes it replaces and refreshes the new roots. roots_, active_ and
 * persistent_ are plain pointers into what objects_ and scenes_ own.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name) {
  auto object = std::make_unique<GameObject>(world_, *this, std::move(name));
  GameObject& ref = *object;
  Adopt(std::move(object));
  AddRoot(ref);
  ref.RefreshActive();
  return ref;
}

GameObject* Scene::Find(std::string_view name) const {
  // Released slots are null until compaction, hence the check; of objects sharing a name, the one
  // in the lowest slot wins.
  for (const auto& object : objects_)
    if (object && object->Name() == name) return object.get();
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->sceneSlot_ = objects_.size();
  objects_.push_back(std::move(object));
}

// Tearing down a scene releases every object one by one: each release must not
// search or shift the list, or the teardown grows with the square of the objects.
std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  const size_t slot = object.sceneSlot_;
  // A slot that is out of range or holds another object means this scene doesn't own it: null
  // comes back and nothing changes.
  if (slot >= objects_.size() || objects_[slot].get() != &object) return nullptr;
  std::unique_ptr<GameObject> out = std::move(objects_[slot]);
  ++holes_;
  // The new hole is counted first, so the loop can uncount it. With slots A, empty, C, releasing C
  // raises holes_ from 1 to 2, then both trailing slots go and it is 0. In the middle, 100 slots
  // are compacted at the 65th hole, 200 only at the 101st.
  if (slot + 1 == objects_.size()) {
    while (!objects_.empty() && !objects_.back()) {
      objects_.pop_back();
      --holes_;
    }
  } else if (holes_ > 64 && holes_ * 2 > objects_.size()) {
    Compact();
  }
  return out;
}

void Scene::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]) continue;
    objects_[i]->sceneSlot_ = out;
    // out never passes i, so a move lands in a slot already read and the objects keep their order.
    if (out != i) objects_[out] = std::move(objects_[i]);
    ++out;
  }
  objects_.resize(out);
  holes_ = 0;
}

void Scene::RemoveRoot(GameObject& object) {
  std::erase(roots_, &object);
}

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
  // Tear down with the full lifecycle: listeners on long-lived data assets must go.
  while (!scenes_.empty()) DestroyScene(*scenes_.back());
}

void SceneManager::Register(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const {
  return builders_.find(std::string(name)) != builders_.end();
}

void SceneManager::LoadScene(std::string name, LoadSceneMode mode) {
  LoadSceneAsync(std::move(name), mode);
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
  OnLoadRequested.Raise(name);
  if (!IsRegistered(name)) {
    Log::Error("scene '" + name + "' cannot be loaded: no scene of that name is registered");
    auto load = std::make_shared<SceneLoad>(std::move(name), mode);
    // A failed load is done at once and never queued, so a caller waiting on IsDone doesn't hang;
    // its progress stays 0.
    load->failed_ = true;
    load->done_ = true;
    return load;
  }
  auto load = std::make_shared<SceneLoad>(std::move(name), mode);
  pending_.push_back(load);
  return load;
}

void SceneManager::UnloadScene(std::string name) {
  pendingUnloads_.push_back(std::move(name));
}

Scene& SceneManager::ActiveScene() {
  if (!active_) {
    scenes_.push_back(std::make_unique<Scene>(world_, "Untitled"));
    active_ = scenes_.back().get();
    active_->activated_ = true;
  }
  return *active_;
}

Scene* SceneManager::GetScene(std::string_view name) const {
  for (const auto& scene : scenes_)
    if (scene->activated_ && scene->Name() == name) return scene.get();
  return nullptr;
}

Scene& SceneManager::PersistentScene() {
  if (!persistent_) {
    scenes_.push_back(std::make_unique<Scene>(world_, "DontDestroyOnLoad"));
    persistent_ = scenes_.back().get();
    persistent_->activated_ = true;
    persistent_->persistent_ = true;
  }
  return *persistent_;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& scene : scenes_)
    if (scene->activated_) out.push_back(scene.get());
  return out;
}

void SceneManager::ProcessLoads() {
  // The list is emptied before the loop, so an unload requested while a scene is torn down waits
  // for the next call.
  for (const std::string& name : std::exchange(pendingUnloads_, {})) {
    Scene* scene = GetScene(name);
    if (!scene || scene->persistent_) {
      Log::Warning("scene '" + name + "' cannot be unloaded: it is not loaded");
      continue;
    }
    DestroyScene(*scene);
  }
  // In request order; a load whose activation is held keeps the later ones waiting.
  while (!pending_.empty()) {
    std::shared_ptr<SceneLoad> load = pending_.front();
    // A held load comes round again on each call; staged_ keeps its builder from running twice.
    if (!load->staged_) {
      scenes_.push_back(std::make_unique<Scene>(world_, load->name_));
      load->staged_ = scenes_.back().get();
      builders_[load->name_](*load->staged_);
      load->progress_ = 0.9f;
    }
    if (!load->allowActivation_) break;
    pending_.erase(pending_.begin());
    Activate(*load);
  }
}

void SceneManager::Activate(SceneLoad& load) {
  Scene& scene = *load.staged_;
  World::LifecycleScope scope(world_);
  if (load.mode_ == LoadSceneMode::Single) {
    // Collected first, because DestroyScene erases from scenes_. Scenes staged but not yet
    // activated are spared.
    std::vector<Scene*> doomed;
    for (const auto& s : scenes_)
      if (s.get() != &scene && s->activated_ && !s->persistent_) doomed.push_back(s.get());
    for (Scene* s : doomed) DestroyScene(*s);
    active_ = &scene;
  }
  scene.activated_ = true;
  if (!active_) active_ = &scene;
  // A copy, since roots_ may change while objects wake.
  const std::vector<GameObject*> roots = scene.roots_;
  for (GameObject* root : roots) root->RefreshActive();
  load.progress_ = 1.f;
  load.done_ = true;
  OnActivated.Raise(scene.name_);
}

void SceneManager::DestroyScene(Scene& scene) {
  {
    World::LifecycleScope scope(world_);
    const std::vector<GameObject*> roots = scene.roots_;
    for (GameObject* root : roots) world_.DestroyNow(*root);
  }
  if (active_ == &scene) active_ = nullptr;
  if (persistent_ == &scene) persistent_ = nullptr;
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  // The next active scene is the first activated one in scenes_ that isn't persistent; with none
  // left, ActiveScene makes one on demand.
  if (!active_) {
    for (const auto& s : scenes_)
      if (s->activated_ && !s->persistent_) {
        active_ = s.get();
        break;
      }
  }
}

}  // namespace engine
