/*
 * Switches a component between live and not live, and ties its routines to that state. SyncLiveNow
 * compares the wanted state with live_, tells the world of a change and calls the matching hook;
 * routines go to the world's scheduler with the component as their owner.
 */
#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  SyncLive();
}

void Component::SyncLive() {
  World::LifecycleScope scope(owner_->GetWorld());
  SyncLiveNow();
}

void Component::SyncLiveNow() {
  const bool objectActive = owner_->ActiveInHierarchy() && !destroying_;
  if (objectActive && !awoken_) {
    // Set before the call, so a sync made from inside Awake does not wake the component again. The
    // enabled flag is not asked here: a disabled component on an active object still wakes.
    awoken_ = true;
    Awake();
  }
  // Awake may have changed the object; read the state again.
  const bool objectStillActive = owner_->ActiveInHierarchy() && !destroying_;
  const bool want = objectStillActive && enabled_;
  if (want == live_) return;
  // Stored before the hooks run, so that SetEnabled called from one of them compares with the new
  // state.
  live_ = want;
  World& world = owner_->GetWorld();
  if (want) {
    world.OnComponentLive(*this);
    // Keeps a component switched off and on again before its Start from being queued twice.
    if (!started_ && !startQueued_) {
      startQueued_ = true;
      world.startQueue_.emplace_back(this);
    }
    OnEnable();
  } else {
    world.OnComponentDead(*this);
    // Routines end with their object, not when only the component is switched off.
    if (!objectStillActive) world.Routines().StopAll(this);
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!owner_->ActiveInHierarchy() || destroying_) {
    Log::Warning("routine not started: '" + owner_->Name() + "' is not active");
    return 0;
  }
  return owner_->GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  owner_->GetWorld().Routines().Stop(id);
}

void Component::StopAllRoutines() {
  owner_->GetWorld().Routines().StopAll(this);
}

namespace {
// The callable is taken by value so that it lives in the coroutine's frame during the wait; a
// reference would dangle once Invoke returns.
Routine DelayedCall(std::function<void()> operation, float delaySeconds) {
  co_await WaitForSeconds{delaySeconds};
  operation();
}
}  // namespace

RoutineId Component::Invoke(std::function<void()> operation, float delaySeconds) {
  return StartRoutine(DelayedCall(std::move(operation), delaySeconds));
}

}  // namespace engine
