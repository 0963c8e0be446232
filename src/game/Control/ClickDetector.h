#pragma once
// Turns taps on the board into game actions: a tapped boat moves; in the VIP
// selection mode the tapped boat goes to the VIP dock instead; a tapped locked
// extra dock offers itself. Taps over the interface do nothing. After a while
// without a boat tap, the idle hint shakes.

#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Animator;
class GameObject;
struct CastHit;
}  // namespace engine
class BoatBehaviour;
class OpenVipSlotSO;
class VipSlotBooster;

class ClickDetector : public engine::Component {
 public:
  // Scene data.
  OpenVipSlotSO* _vipSlotSO = nullptr;
  VipSlotBooster* _vipBooster = nullptr;
  engine::GameObject* _clickParticle = nullptr;
  engine::Animator* _animator = nullptr;  // the idle hint; its boolean is "Shake"
  float _timeDuration = 5.f;              // seconds without a boat tap before the hint

  bool IsPlayAnimation() const { return _isPlayAnimation; }
  float StuckDuration() const { return _stuckDuration; }
  BoatBehaviour* LastBoat() const { return _boat.Get(); }

  // One tap at a screen point, as the frame's pointer press runs it: the object
  // acted on, or none.
  engine::GameObject* TapAt(const engine::Vec2& screen);
  // The same for an object the ray has hit (a scripted tap names its target).
  engine::GameObject* TapObject(engine::GameObject* object, const engine::CastHit& hit);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::GameObject* GetClickedObject(const engine::Vec2& screen, engine::CastHit& hit);
  bool IsPointerOverUIObject();
  void ShowClickParticle(const engine::CastHit& hit);
  bool TakeForVipSlot(engine::GameObject& object, const engine::CastHit& hit);

  engine::Ref<BoatBehaviour> _boat;
  bool _isFirstMove = false;
  float _stuckDuration = 0;
  bool _isPlayAnimation = false;
};
