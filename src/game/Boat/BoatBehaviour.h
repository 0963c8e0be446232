#pragma once
// Moves one boat: the tap (sail out to the first free dock, or lurch against a
// blocking boat), the exit path, the short moves of the basement and the VIP
// booster, and the shake when something runs into a waiting boat.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/multicast.h"
#include "engine/object.h"
#include "engine/physics/defaults.h"
#include "engine/physics/query.h"
#include "engine/tween/tween_system.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
struct CastHit;
}  // namespace engine
class CheckPointSO;
class MovingEventSO;
class PointNavigator;
class RaiseEventSO;
struct Destination;

class BoatBehaviour : public engine::Component {
 public:
  RaiseEventSO* _raiseNextLevelEvent = nullptr;
  CheckPointSO* _checkPointSO = nullptr;
  float _speedMovingToPath = 10.f;
  float _setLookAt = 0.001f;
  std::vector<engine::Vec3> _checkPoints;
  MovingEventSO* _movingEventSO = nullptr;
  float _sphereRadius = 0.5f;
  bool IsTriggerVipSlot = false;
  uint32_t layerMask = engine::physics_defaults::kAllLayers;
  // The gap a boat sailing out keeps between its hull and the board's edge it
  // sails up to, before it turns along that edge.
  float _edgeClearance = 0.f;
  PointNavigator* _pointNavigator = nullptr;
  engine::Animator* _animator = nullptr;
  engine::GameObject* _impactParticle = nullptr;
  engine::GameObject* _movingParticle = nullptr;
  engine::GameObject* _rippleParticle = nullptr;
  engine::GameObject* _throwMoneyParticle = nullptr;

  engine::Multicast<BoatBehaviour*> OnFirstMoveAction;
  engine::Multicast<BoatBehaviour*> OnRemoveBoat;
  // The VIP booster has taken the boat: it leaves the board without setting off.
  engine::Multicast<BoatBehaviour*> OnTakenToVip;
  engine::Multicast<bool> OnMovingBoat;
  engine::Multicast<BoatBehaviour*, bool> OnMovingAction;

  void Move();
  void MoveToPath(const std::vector<engine::Vec3>& path);
  void MoveToPoint(const engine::Vec3& point, float timeDuration);
  void MoveToVipSlot();
  void ThrowMoney();
  void ToggleRippleParticle(bool toggle);
  void SetAnimation();
  void SetPointNavigator(PointNavigator* point) { _pointNavigator = point; }

  // The basement or rail holding the boat, if any (see BoatHolding.h).
  const engine::Component* Holder() const { return holder_.Get(); }
  void SetHolder(const engine::Component* holder) { holder_ = holder; }

  bool IsMovingToDestination() const { return isMovingToDestination_; }
  bool CanMoving() const { return _canMoving; }
  // A tap now would send the boat to a dock: it is waiting, an ordinary dock is
  // free, and its way-out cast meets the board's edge, not another boat.
  bool CanSailNow() const;

  // Contacts with other volumes: the exit volume and other boats.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnContactEnter(engine::Collider& other) override;

  static float ConvertTimeDurationToSpeed(const std::vector<engine::Vec3>& path, float speed);

  // What the boat's way-out cast meets first from `from` (its own node by default).
  std::optional<engine::CastHit> CastAhead() const { return CastAhead(GetTransform()); }

 protected:
  void OnEnable() override;

 private:
  std::optional<engine::CastHit> CastAhead(const engine::Transform& from) const;
  // How far the boat's hull reaches from its position along `dir` (a unit vector).
  float HullReach(const engine::Vec3& dir) const;
  std::optional<std::vector<engine::Vec3>> GetHitPositionInFront();
  void IsObstacleBoatInPath(Destination& point);
  void MoveToCheckPoint(const std::vector<engine::Vec3>& checkpoint);
  void BoatMovement();
  void MoveToBoatAndMoveBack(engine::Transform& node);
  void OnPathBackToStartComplete();
  void LockZRotation();
  void InitialSetup();
  void SetRandomFrameInAnimation();
  void SetRandomTimeDelayForRippleParticle();
  void HandleContact(engine::Collider& other);
  Destination* FirstFreeDestination() const;
  // Every move ends the ones the boat had running, so two never drive it at once,
  // and a callback of an ended move finds its number out of date and does nothing.
  uint32_t BeginMove();
  void Track(engine::TweenHandle tween) { moves_.push_back(tween); }

  bool _canMoving = false;
  bool isMovingToDestination_ = false;
  engine::Ref<const engine::Component> holder_;
  std::vector<engine::TweenHandle> moves_;
  uint32_t move_ = 0;
  // Where a short move (out of a basement) was taking the boat, while it runs: a
  // lurch that ends it comes back there rather than to a spot half inside.
  std::optional<engine::Vec3> shortMoveTarget_;
};
