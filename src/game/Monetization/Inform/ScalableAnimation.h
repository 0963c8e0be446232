#pragma once
// The notice panel grows from nothing to full size and shrinks back, at `speed` scale
// units per second of real time, so it runs while the game is paused.

#include <functional>

#include "Monetization/Inform/IAnimationInform.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Transform;
}

namespace KX::Ad::Utils {

class ScalableAnimation : public engine::Component, public IAnimationInform {
 public:
  std::function<void()> onScaleCompleted;
  const engine::Vec3 OPEN_SCALE{1, 1, 1};
  const engine::Vec3 CLOSE_SCALE{0, 0, 0};
  // Scene data.
  engine::Transform* tfmSelf = nullptr;
  float speed = 1;

  engine::Vec3 targetScale{0, 0, 0};
  bool isScaling = false;

  void Open() override;
  void Close() override;

 protected:
  void Update() override;

 private:
  void OnScaleCompleted();
};

// An icon and a loading text appear; the open step reports after one second of real time.
class ShowAnimation : public engine::Component, public IAnimationInform {
 public:
  engine::GameObject* gobjIcon = nullptr;
  engine::GameObject* gobjLoadingTxt = nullptr;

  void Open() override;
  void Close() override;

 private:
  void Completed();
};

}  // namespace KX::Ad::Utils
