/*
 * Registers the popup's listener, then polls the device's connection in an endless routine,
 * pushing an event on each pass that finds none.
 */
#include "InternetChecker/NetworkHub/NetworkChecker.h"

#include "Common/EventDispatcher.h"
#include "InternetChecker/NetworkHub/NetworkCheckerHub.h"
#include "engine/device/device_facts.h"
#include "engine/world.h"

void NetworkChecker::Start() {
  GetWorld().DontDestroyOnLoad(Owner());
  // The hub's object starts inactive, so the hub cannot rely on waking to register itself.
  if (_networkCheckerHub) _networkCheckerHub->Register();
  StartRoutine(CheckLoop());
}

engine::Routine NetworkChecker::CheckLoop() {
  while (true) {
    // Any kind of connection counts; no host is contacted.
    if (engine::Device(GetWorld()).NetworkReachability() == engine::Reachability::None)
      EventDispatcher::Push(EventId::ShowNetworkError);
    co_await engine::WaitForSecondsRealtime{recheckTime};
  }
}
