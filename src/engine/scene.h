#pragma once
// Scenes by name. A registered builder fills a scene with its objects; loading
// replaces the loaded scenes (objects marked to survive stay) or adds to them.
// Loads take effect at the start of a frame, never in the middle of one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/multicast.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class World;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene(World& world, std::string name) : world_(world), name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  // Activated: its objects have woken and take part in frames.
  bool IsLoaded() const { return activated_; }
  World& GetWorld() const { return world_; }

  GameObject& CreateObject(std::string name);
  const std::vector<GameObject*>& RootObjects() const { return roots_; }
  size_t ObjectCount() const { return objects_.size() - holes_; }
  GameObject* Find(std::string_view name) const;

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class World;

  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject& object);
  void AddRoot(GameObject& object) { roots_.push_back(&object); }
  void RemoveRoot(GameObject& object);
  void Compact();

  World& world_;
  std::string name_;
  bool activated_ = false;
  bool persistent_ = false;
  // Every object of the scene, in the order they came; each knows its slot, so
  // that releasing one is cheap. Released slots stay empty until they are many.
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t holes_ = 0;
  std::vector<GameObject*> roots_;
};

// An asynchronous scene load: progress runs from 0 to 0.9 while activation is
// held, and reaches 1 when the scene is active.
class SceneLoad : public AsyncRequest {
 public:
  SceneLoad(std::string name, LoadSceneMode mode) : name_(std::move(name)), mode_(mode) {}
  const std::string& SceneName() const { return name_; }
  LoadSceneMode Mode() const { return mode_; }
  float Progress() const { return progress_; }
  bool IsDone() const override { return done_; }
  bool Failed() const { return failed_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

 private:
  friend class SceneManager;
  std::string name_;
  LoadSceneMode mode_;
  float progress_ = 0.f;
  bool allowActivation_ = true;
  bool done_ = false;
  bool failed_ = false;
  Scene* staged_ = nullptr;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(World& world);
  ~SceneManager();

  void Register(std::string name, Builder builder);
  bool IsRegistered(std::string_view name) const;

  void LoadScene(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name,
                                            LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads a loaded scene at the start of the next frame.
  void UnloadScene(std::string name);

  Scene& ActiveScene();
  const std::string& ActiveSceneName() { return ActiveScene().Name(); }
  void SetActiveScene(Scene& scene) { active_ = &scene; }
  Scene* GetScene(std::string_view name) const;
  // The scene that holds the objects marked to survive scene loads.
  Scene& PersistentScene();
  std::vector<Scene*> LoadedScenes() const;
  // The loaded scenes without a list made for them (what runs every frame uses this).
  template <typename Visit>
  void ForEachLoadedScene(Visit&& visit) const {
    for (const auto& scene : scenes_)
      if (scene->activated_) visit(*scene);
  }

  // Called by the world at the start of every frame.
  void ProcessLoads();

  // A load was asked for (also one that fails at once) and a scene activated,
  // by scene name: for whoever watches the run (sim's report).
  Multicast<const std::string&> OnLoadRequested;
  Multicast<const std::string&> OnActivated;

 private:
  void Activate(SceneLoad& load);
  void DestroyScene(Scene& scene);

  World& world_;
  std::unordered_map<std::string, Builder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::shared_ptr<SceneLoad>> pending_;
  std::vector<std::string> pendingUnloads_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
};

}  // namespace engine
