#pragma once
// A behaviour on a scene object. The world calls the lifecycle entry points:
//
//   Awake       once, when the object is first active in its scene
//   OnEnable    every time the component becomes active and enabled
//   Start       once, before its first Update, after every component activated with it
//   Update      every frame while active and enabled
//   LateUpdate  every frame, after every Update, routine, tween and physics report
//   OnDisable   every time it stops being active and enabled (its routines end here)
//   OnDestroy   once, when destroyed, if it had woken
//   OnTriggerEnter / OnTriggerExit   overlaps of the object's volumes with a trigger
//   OnContactEnter / OnContactExit   overlaps of the object's solid volumes with solid ones

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/routine_scheduler.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& Owner() const { return *owner_; }
  // Held here rather than asked of the owner: per-frame steps read them all the time.
  Transform& GetTransform() const { return *transform_; }
  World& GetWorld() const { return *world_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active in its scene and enabled: the state in which it gets its per-frame steps.
  bool IsActiveAndEnabled() const { return live_; }

  // Starts a routine owned by this component; it runs at once up to its first wait.
  // Returns 0 when the component is not active (the routine does not run) or when
  // the routine finished at once.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls `operation` after `delaySeconds` of scaled time, unless the component ends first.
  RoutineId Invoke(std::function<void()> operation, float delaySeconds);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A kind of component that does not override these is left out of the frame's
  // passes after its first: most components (renderers, colliders, data) have neither.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Called by the physics layer in the frame's report phase.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnContactEnter(Collider& /*other*/) {}
  virtual void OnContactExit(Collider& /*other*/) {}

 private:
  friend class GameObject;
  friend class World;

  // Brings the component's live state in line with its object and enabled flag.
  void SyncLive();
  void SyncLiveNow();

  GameObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's
  World* world_ = nullptr;          // the owner's
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  // Places in the world's lists of the Update and LateUpdate passes, SIZE_MAX when not listed.
  size_t updateSlot_ = SIZE_MAX;
  size_t lateSlot_ = SIZE_MAX;
};

}  // namespace engine
