#pragma once
// The popup about a missing connection. It opens on the dispatcher's network-error
// event, freezes game time (time scale 0) and grows its panel in on real time; it stays
// until the player closes it while a connection is back, then shrinks the panel away
// on real time and gives the game back the time scale it had.

#include <any>

#include "engine/component.h"

namespace engine {
class Transform;
}
class NetworkChecker;

class NetworkCheckerHub : public engine::Component {
 public:
  ~NetworkCheckerHub() override;

  // Set in the scene: the panel scaled in and out (it starts at scale 0).
  engine::Transform* main = nullptr;
  // Seconds of real time the panel takes to grow in or shrink away.
  float _scaleSeconds = 0.5f;

  void RegisterEvent() { Register(); }
  // The network-error handler; `data` is not used.
  void Open(const std::any& data);
  // The popup's button. Does nothing while the device is still offline, or when the
  // popup is not open or already closing.
  void Close();

  bool IsOpen() const { return isOpen; }
  bool IsClosing() const { return closing_; }

 protected:
  void OnDestroy() override;

 private:
  friend class NetworkChecker;
  void Register();
  void Unregister(bool quiet);
  void FinishClose();

  bool isOpen = false;
  float currentTimeScale = 1.f;
  bool closing_ = false;
};
