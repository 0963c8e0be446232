#include "InternetChecker/NetworkHub/NetworkCheckerHub.h"

#include "Common/EventDispatcher.h"
#include "engine/device/device_facts.h"
#include "engine/game_object.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace {
engine::ListenerKey OpenKey(const NetworkCheckerHub* hub) {
  return engine::ListenerKey::Of(hub, &NetworkCheckerHub::Open);
}
}  // namespace

NetworkCheckerHub::~NetworkCheckerHub() {
  // A hub that never woke gets no OnDestroy; its registration must still go.
  Unregister(/*quiet=*/true);
}

void NetworkCheckerHub::Register() {
  // Guarded: the registry is class-wide and may outlive this hub's world.
  engine::Ref<NetworkCheckerHub> self = this;
  EventDispatcher::Register(EventId::ShowNetworkError, OpenKey(this), [self](const std::any& data) {
    if (NetworkCheckerHub* hub = self.Get()) hub->Open(data);
  });
}

void NetworkCheckerHub::Unregister(bool quiet) {
  if (quiet && !EventDispatcher::Contains(EventId::ShowNetworkError, OpenKey(this))) return;
  EventDispatcher::RemoveCallback(EventId::ShowNetworkError, OpenKey(this));
}

void NetworkCheckerHub::OnDestroy() {
  Unregister(/*quiet=*/false);
}

void NetworkCheckerHub::Open(const std::any& /*data*/) {
  if (isOpen) return;  // the check keeps pushing every interval while offline
  engine::Clock& clock = GetWorld().GetClock();
  currentTimeScale = clock.TimeScale();
  isOpen = true;
  Owner().SetActive(true);
  clock.SetTimeScale(0.f);
  if (main)
    engine::Tweens(GetWorld())
        .ScaleTo(*main, engine::Vec3(1.f), _scaleSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetTimeMode(engine::TimeMode::Real);
}

void NetworkCheckerHub::Close() {
  if (engine::Device(GetWorld()).NetworkReachability() == engine::Reachability::None) return;
  // Only an open popup closes, and only once: a second press while it shrinks would
  // start a second shrink and restore the time scale twice.
  if (!isOpen || closing_) return;
  closing_ = true;
  if (!main) {
    FinishClose();
    return;
  }
  engine::Ref<NetworkCheckerHub> self = this;
  engine::Tweens(GetWorld())
      .ScaleTo(*main, engine::Vec3(0.f), _scaleSeconds)
      .SetEase(engine::Ease::OutBack)
      .SetTimeMode(engine::TimeMode::Real)
      .OnComplete([self] {
        if (NetworkCheckerHub* hub = self.Get()) hub->FinishClose();
      });
}

void NetworkCheckerHub::FinishClose() {
  GetWorld().GetClock().SetTimeScale(currentTimeScale);
  isOpen = false;
  closing_ = false;
  Owner().SetActive(false);
}
