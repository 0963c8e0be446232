#pragma once
// Turns taps on the board into game actions: a tapped boat moves; in the VIP
// selection mode the tapped boat goes to the VIP dock instead; a tapped locked
// extra dock offers itself. Taps over the interface do nothing, and so does every
// tap once the level has ended. After a while without a boat tap, the idle hint
// shakes a boat that could sail now (IdleHint.h) through its animator's "Shake".

#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Transform;
struct CastHit;
}  // namespace engine
class BoatBehaviour;
class LevelStateSO;
class PickupController;
class OpenVipSlotSO;
class VipSlotBooster;

class ClickDetector : public engine::Component {
 public:
  // Scene data.
  OpenVipSlotSO* _vipSlotSO = nullptr;
  VipSlotBooster* _vipBooster = nullptr;
  engine::GameObject* _clickParticle = nullptr;
  const LevelStateSO* _levelState = nullptr;
  float _timeDuration = 5.f;  // seconds without a boat tap before the hint
  // Where the hint looks for its boat: the level's boats below `_boats` that stand
  // at or above the water, preferring the colour of the head passenger.
  engine::Transform* _boats = nullptr;
  float _waterLevel = 0;
  const PickupController* _pickupController = nullptr;
  // While the hint is on, how often its boat is looked for again (a board that
  // changes under it may leave it blocked, or open the way of a better one).
  float _hintRecheckSeconds = 0.5f;

  bool IsPlayAnimation() const { return _isPlayAnimation; }
  // The boat the idle hint shakes now, if any.
  BoatBehaviour* HintedBoat() const { return _hinted.Get(); }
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
  void ShowHint(bool on, float dt);
  bool LevelOver() const;

  engine::Ref<BoatBehaviour> _boat;
  bool _isFirstMove = false;
  float _stuckDuration = 0;
  bool _isPlayAnimation = false;
  engine::Ref<BoatBehaviour> _hinted;
  float _hintCheckIn = 0;  // seconds until the hint's boat is looked for again
};
