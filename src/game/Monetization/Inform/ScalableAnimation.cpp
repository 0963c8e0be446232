/*
 * Supplies two panel animations for the overlay. ScalableAnimation sets a target scale and lets
 * Update move towards it frame by frame, while ShowAnimation switches two objects and waits on a
 * routine only when opening. Both report through onCompleted.
 */
#include "Monetization/Inform/ScalableAnimation.h"

#include <glm/geometric.hpp>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace KX::Ad::Utils {

void ScalableAnimation::OnScaleCompleted() {
  // A copy: the handler may replace the callback it runs in.
  auto callback = onCompleted;
  if (callback) callback();
}

void ScalableAnimation::Open() {
  onScaleCompleted = [this] { OnScaleCompleted(); };
  // Only the target changes, so an Open during a closing run turns the panel round from its
  // current scale.
  targetScale = OPEN_SCALE;
  isScaling = true;
}

void ScalableAnimation::Close() {
  onScaleCompleted = [this] { OnScaleCompleted(); };
  targetScale = CLOSE_SCALE;
  isScaling = true;
}

void ScalableAnimation::Update() {
  if (!isScaling || !tfmSelf) return;
  const float step = speed * GetWorld().GetClock().UnscaledDeltaTime();
  const engine::Vec3 current = tfmSelf->LocalScale();
  const engine::Vec3 toTarget = targetScale - current;
  const float distance = glm::length(toTarget);
  // Lands exactly on the target once it is within one step, so it cannot overshoot. Otherwise it
  // moves one step along the straight line: from 0 to 1 on three axes is about 1.73 units, or 1.73
  // seconds at speed 1.
  const engine::Vec3 next =
      distance <= step || distance == 0.f ? targetScale : current + toTarget / distance * step;
  tfmSelf->SetLocalScale(next);
  const engine::Vec3 left = next - targetScale;
  if (glm::dot(left, left) < 9.9999994e-11f) {
    // Cleared before the callback, which may start another run and set it again.
    isScaling = false;
    auto callback = onScaleCompleted;
    if (callback) callback();
  }
}

namespace {
// Parameters are taken by value so that the coroutine keeps its own copies across the wait.
engine::Routine AfterRealSeconds(float seconds, std::function<void()> call) {
  co_await engine::WaitForSecondsRealtime{seconds};
  call();
}
}  // namespace

void ShowAnimation::Completed() {
  auto callback = onCompleted;
  if (callback) callback();
}

void ShowAnimation::Open() {
  if (gobjIcon) gobjIcon->SetActive(true);
  if (gobjLoadingTxt) gobjLoadingTxt->SetActive(true);
  StartRoutine(AfterRealSeconds(1, [this] { Completed(); }));
}

void ShowAnimation::Close() {
  if (gobjIcon) gobjIcon->SetActive(false);
  if (gobjLoadingTxt) gobjLoadingTxt->SetActive(false);
  Completed();
}

}  // namespace KX::Ad::Utils
