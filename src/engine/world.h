#pragma once
// The engine's root: the clock, the random source, the scenes and their objects,
// the routines, and the frame that drives them all. One world per run (tests make
// as many as they like).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/frame_stage.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/template.h"

namespace engine {

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Clock& GetClock() { return clock_; }
  const Clock& GetClock() const { return clock_; }
  Random& GetRandom() { return random_; }
  RoutineScheduler& Routines() { return routines_; }
  SceneManager& Scenes() { return *scenes_; }

  // A new object under `parent`, or a root of the active scene.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& recipe, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& recipe, const Vec3& worldPosition,
                          const Quat& worldRotation, Transform* parent = nullptr);

  // Destruction happens at the end of the frame; outside a frame at once, or, when asked
  // from inside a lifecycle call (Awake destroying a duplicate service), as soon as the
  // outermost such call returns.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Moves a root object into the scene that survives scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // One whole frame; the order is fixed here and nowhere else.
  void Frame(double rawDeltaSeconds);
  bool InFrame() const { return inFrame_; }

  void SetStage(StageSlot slot, FrameStage* stage) { stages_[static_cast<size_t>(slot)] = stage; }

  // Engine systems (physics, tweens, ...) owned by the world. They outlive every
  // scene object, so components may unregister from them in OnDisable and OnDestroy.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(system));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& [type, system] : systems_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
    return nullptr;
  }

  // First object with this name in any loaded scene, active or not.
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindComponent() const {
    for (Scene* scene : scenes_->LoadedScenes())
      for (GameObject* root : scene->RootObjects())
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
  }

  size_t LiveComponentCount() const { return frameList_.size() - frameListHoles_; }

 private:
  friend class Component;
  friend class GameObject;
  friend class SceneManager;
  friend class Scene;

  GameObject& Build(const Template& recipe, Transform* parent, const Vec3* worldPosition,
                    const Quat* worldRotation);
  void OnComponentLive(Component& c);
  void OnComponentDead(Component& c);
  void RunStarts();
  template <class Step>
  void ForEachStarted(uint8_t skip, Step step);
  void CompactFrameList();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void RunStage(StageSlot slot);
  void FlushDestroys();
  void EndLifecycleCall();
  // Held around every call that runs lifecycle steps over a list of objects or
  // components, so a Destroy asked for inside one never frees what the list still holds.
  class LifecycleScope {
   public:
    explicit LifecycleScope(World& world) : world_(world) { ++world_.lifecycleDepth_; }
    ~LifecycleScope() { world_.EndLifecycleCall(); }
    LifecycleScope(const LifecycleScope&) = delete;
    LifecycleScope& operator=(const LifecycleScope&) = delete;

   private:
    World& world_;
  };

  // Declared first so they are destroyed last, after the scenes.
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> systems_;
  Clock clock_;
  Random random_;
  RoutineScheduler routines_;
  std::unique_ptr<SceneManager> scenes_;
  std::array<FrameStage*, static_cast<size_t>(StageSlot::Count)> stages_{};

  std::vector<Component*> frameList_;  // live components in activation order; holes are null
  // Beside each entry, the passes its component's kind does not take part in.
  static constexpr uint8_t kSkipsUpdate = 1, kSkipsLateUpdate = 2;
  std::vector<uint8_t> framePasses_;
  size_t frameListHoles_ = 0;
  int iteratingFrameList_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  bool inFrame_ = false;
  int lifecycleDepth_ = 0;
};

}  // namespace engine
