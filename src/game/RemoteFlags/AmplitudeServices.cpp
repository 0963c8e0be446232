/*
 * Creates one object holding the tracking, flags and controller components, and wires and
 * configures them before it becomes active.
 */
#include "RemoteFlags/AmplitudeServices.h"

#include "RemoteFlags/AmplitudeController.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "engine/game_object.h"
#include "engine/world.h"

AmplitudeController& AddAmplitude(engine::World& world, const engine::Settings& settings) {
  engine::GameObject& object = world.CreateObject("AmplitudeController");
  // Wired while inactive, as the scene would have it before anything wakes.
  object.SetActive(false);
  auto& tracking = object.AddComponent<AmplitudeTracking>();
  auto& remote = object.AddComponent<AmplitudeRemote>();
  auto& controller = object.AddComponent<AmplitudeController>();
  // Plain pointers to components of the same object; the controller does not own them.
  controller.tracking = &tracking;
  controller.remote = &remote;
  controller.dontDestroyOnLoad = true;
  controller.Configure(settings);
  // Activated last, since the controller's start-up already needs the key, the hosts and both
  // pointers.
  object.SetActive(true);
  return controller;
}
