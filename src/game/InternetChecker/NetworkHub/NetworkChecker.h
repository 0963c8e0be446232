#pragma once
// The watchdog: once every `recheckTime` seconds of real time (so it goes on while play
// is frozen) it asks the device whether it has any connection, and pushes the
// network-error event when it has none. It survives scene loads.

#include "engine/component.h"
#include "engine/routine.h"

class NetworkCheckerHub;

class NetworkChecker : public engine::Component {
 public:
  float recheckTime = 1.f;
  NetworkCheckerHub* _networkCheckerHub = nullptr;

 protected:
  void Start() override;

 private:
  engine::Routine CheckLoop();
};
