/*
 * Drives a boat with tweens and reports each stage through multicast events. Move casts a sphere
 * ahead: a boundary leads to MoveToCheckPoint, which reserves a dock and passes the collected
 * waypoints to BoatMovement, while a boat ahead leads to a lurch there and back. _canMoving marks
 * a waiting boat; it goes false once a tap takes effect and returns after a lurch or on enabling.
 * Each move calls BeginMove before creating its tweens and registers them with Track, so that the
 * next move can end them.
 */
#include "Boat/BoatBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Audio/AudioManager.h"
#include "Configuration/PointNavigator.h"
#include "Event/RaiseEventSO.h"
#include "PickupPoint/SO/CheckPointSO.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace {
constexpr float kCastDistance = 1000.f;
constexpr int kSamplesPerSegment = 10;
constexpr float kExitSeconds = 2.f;
constexpr float kLurchStopShort = 1.5f;
constexpr float kTurnSeconds = 0.01f;
constexpr float kRippleDelaySpread = 2.f;
constexpr const char* kIdleClip = "Idle";

void ShowAndPlay(engine::GameObject* effect) {
  if (effect) engine::PlayEffect(*effect);
}
}  // namespace

void BoatBehaviour::OnEnable() {
  InitialSetup();
}

void BoatBehaviour::InitialSetup() {
  SetRandomFrameInAnimation();
  SetRandomTimeDelayForRippleParticle();
  // MoveToCheckPoint appends to this list, so waypoints left from an earlier run would be sailed
  // again.
  _checkPoints.clear();
  _canMoving = true;
  IsTriggerVipSlot = false;
}

void BoatBehaviour::SetRandomFrameInAnimation() {
  const engine::AnimationClip* idle = nullptr;
  if (_animator)
    for (const auto& clip : _animator->Clips())
      if (clip.name == kIdleClip) idle = &clip;
  if (!idle) {
    std::string message = "Animation clip not found: ";
    message += kIdleClip;
    engine::Log::Error(message);
    return;
  }
  const float r = GetWorld().GetRandom().Range(0.f, idle->length);
  // Play takes a fraction of the clip, not seconds: 0.5 s into a 2 s clip gives 0.25. A clip of
  // zero length starts at 0 instead of dividing by zero.
  _animator->Play(kIdleClip, 0, idle->length > 0 ? r / idle->length : 0.f);
}

void BoatBehaviour::SetRandomTimeDelayForRippleParticle() {
  if (!_rippleParticle) return;
  const float delay = GetWorld().GetRandom().Range(0.f, kRippleDelaySpread);
  for (auto* particle : _rippleParticle->GetComponentsInChildren<engine::ParticleSystem>()) {
    particle->startDelay += delay;
    particle->Play();
  }
}

// List order is the priority. IsLocked is not tested, so MoveToCheckPoint still finds the dock
// that Move has just locked.
Destination* BoatBehaviour::FirstFreeDestination() const {
  if (!_checkPointSO) return nullptr;
  for (Destination& d : _checkPointSO->Destinations)
    if (d.PickupPoint && d.PickupPoint->TypeOfSlot == ETypeOfSlot::Free &&
        !d.PickupPoint->IsFullSlot)
      return &d;
  return nullptr;
}

bool BoatBehaviour::CanSailNow() const {
  if (!_canMoving || !FirstFreeDestination()) return false;
  const std::optional<engine::CastHit> hit = CastAhead(GetTransform());
  return hit && hit->collider->Tag() != "Boat";
}

std::optional<engine::CastHit> BoatBehaviour::CastAhead(const engine::Transform& from) const {
  engine::QueryFilter filter;
  filter.layerMask = layerMask;
  filter.ignore = &Owner();
  return engine::Physics(GetWorld())
      .SphereCast(from.Position(), _sphereRadius, from.Forward(), kCastDistance, filter);
}

uint32_t BoatBehaviour::BeginMove() {
  auto& tweens = engine::Tweens(GetWorld());
  for (engine::TweenHandle tween : moves_) tweens.Kill(tween);
  moves_.clear();
  return ++move_;
}

void BoatBehaviour::Move() {
  if (!_canMoving) return;
  Destination* dock = FirstFreeDestination();
  if (!dock) return;
  if (!CastAhead(GetTransform())) {
    // The board should enclose every boat. One that sees nothing ahead neither
    // sails nor lurches, and tells no one it moved: it stays tappable and its
    // rail runs on.
    engine::Log::Warning("Nothing ahead of boat " + Owner().Name() + "; it stays where it is");
    return;
  }
  // Kept by index: listeners raised below may not add docks, but a reference into
  // the list is not worth the risk.
  const size_t index = static_cast<size_t>(dock - _checkPointSO->Destinations.data());
  auto path = GetHitPositionInFront();
  // IsLocked carries the answer to the branch below: it is set when the first thing ahead is not a
  // boat. Move clears it at the end, so it does not decide the next tap.
  IsObstacleBoatInPath(*dock);
  if (dock->IsLocked) {
    MoveToCheckPoint(path.value_or(std::vector<engine::Vec3>{}));
    ShowAndPlay(_movingParticle);
    OnMovingAction.Raise(this, true);
    _canMoving = false;
  } else {
    // Cleared before the lurch starts, because MoveToBoatAndMoveBack finishes at once when its
    // cast meets nothing and sets the flag back to true.
    _canMoving = false;
    OnMovingBoat.Raise(false);
    // Drawn as a push ahead and back of its own length, which the lurch's own move
    // (to just short of the boat ahead) may leave too small to see.
    if (_animator) _animator->SetTrigger("IsLurching");
    MoveToBoatAndMoveBack(GetTransform());
  }
  if (index < _checkPointSO->Destinations.size())
    _checkPointSO->Destinations[index].IsLocked = false;
}

std::optional<std::vector<engine::Vec3>> BoatBehaviour::GetHitPositionInFront() {
  auto hit = CastAhead(GetTransform());
  if (!hit) return std::nullopt;
  std::vector<engine::Vec3> points{hit->point};
  // The cast meets a side or the bottom edge with a ball at the boat's middle, and
  // the hull reaches further: the boat sails up to where its bow stops short of
  // the edge, and only then along it. The top edge is open water: the boat sails
  // on through it to the docks.
  if (hit->Tag() != "TopBoundary") {
    const engine::Transform& t = GetTransform();
    const engine::Vec3 dir = t.Forward();
    // Distance is measured along the heading: a hit 12 ahead with a hull reach of 2.5 and a
    // clearance of 0.5 puts the first waypoint 9 ahead. The max below keeps a boat already close
    // to the edge from backing up.
    const float along = glm::dot(hit->point - t.Position(), dir);
    points[0] = t.Position() + dir * std::max(0.f, along - HullReach(dir) - _edgeClearance);
  }
  if (_pointNavigator) {
    for (const engine::Vec3& p : _pointNavigator->GetDestinationBasedOnTag(hit->point, hit->Tag()))
      points.push_back(p);
  }
  return points;
}

// Projects the box collider onto dir: the centre's offset plus half of each side's extent along
// dir, with the matrix columns bringing in rotation and scale. An unscaled box 4 long, lying along
// dir and centred 0.5 forward, reaches 0.5 + 2 = 2.5. Without a box collider the reach is 0.
float BoatBehaviour::HullReach(const engine::Vec3& dir) const {
  const auto* hull = Owner().GetComponent<engine::BoxCollider>();
  if (!hull) return 0.f;
  const engine::Transform& t = GetTransform();
  const engine::Mat4& m = t.LocalToWorld();
  float reach = glm::dot(t.TransformPoint(hull->Center()) - t.Position(), dir);
  for (int i = 0; i < 3; ++i)
    reach += 0.5f * std::abs(hull->Size()[i]) * std::abs(glm::dot(engine::Vec3(m[i]), dir));
  return reach;
}

void BoatBehaviour::IsObstacleBoatInPath(Destination& point) {
  auto hit = CastAhead(GetTransform());
  if (hit && hit->collider->Tag() != "Boat") point.IsLocked = true;
}

void BoatBehaviour::MoveToCheckPoint(const std::vector<engine::Vec3>& checkpoint) {
  _checkPoints.insert(_checkPoints.end(), checkpoint.begin(), checkpoint.end());
  if (Destination* dock = FirstFreeDestination()) {
    // Reserved before the boat sets off, so another boat tapped meanwhile gets a different dock or
    // none.
    dock->PickupPoint->IsFullSlot = true;
    _checkPoints.push_back(dock->DestinationPosition);
    _checkPoints.push_back(dock->RotatePoint);
  }
  isMovingToDestination_ = true;
  OnFirstMoveAction.Raise(this);
  if (_movingEventSO) _movingEventSO->RaiseEvent();
  BoatMovement();
}

// Returns seconds, not a speed: the path's length divided by speed. Points (0,0,0), (6,0,0) and
// (6,0,8) make a path of 14, so speed 10 gives 1.4 s. Only legs between the given points count;
// fewer than two points, or a speed of 0 or less, give 0.
float BoatBehaviour::ConvertTimeDurationToSpeed(const std::vector<engine::Vec3>& path,
                                                float speed) {
  float length = 0.f;
  for (size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
  return speed > 0.f ? length / speed : 0.f;
}

void BoatBehaviour::BoatMovement() {
  BeginMove();
  shortMoveTarget_.reset();
  const float duration = ConvertTimeDurationToSpeed(_checkPoints, _speedMovingToPath);
  engine::Ref<BoatBehaviour> self(this);
  Track(engine::Tweens(GetWorld())
            .MovePath(GetTransform(), _checkPoints, duration)
            .SetSamplesPerSegment(kSamplesPerSegment)
            .SetLookAhead(_setLookAt)
            .OnUpdate([self] {
              if (self) self->LockZRotation();
            })
            .OnComplete([self] {
              if (self) self->OnRemoveBoat.Raise(self.Get());
            }));
  PlaySfx(Sfx_BoatMoving, 1.f);
}

// Runs on each path update, because turning to face the path can leave the boat banked; x and y
// are kept.
void BoatBehaviour::LockZRotation() {
  const engine::Vec3 euler = GetTransform().EulerAngles();
  GetTransform().SetEulerAngles({euler.x, euler.y, 0.f});
}

void BoatBehaviour::MoveToBoatAndMoveBack(engine::Transform& node) {
  // Has to be read before the reset below, or a boat caught in a short move would lose its place
  // to return to.
  const std::optional<engine::Vec3> comeBackTo = shortMoveTarget_;
  const uint32_t move = BeginMove();
  shortMoveTarget_.reset();
  auto hit = CastAhead(node);
  if (!hit) {
    // With nothing to lurch at, finish at once, so that the boat is tappable again and a stopped
    // rail restarts.
    OnPathBackToStartComplete();
    return;
  }
  engine::Vec3 dir = node.Forward();
  const float length = glm::length(dir);
  dir = length > 1e-5f ? dir / length : engine::Vec3(0.f);
  // A hit 6 straight ahead gives a target 4.5 ahead; at speed 10 that takes 0.45 s each way. If a
  // short move was interrupted, the way back is timed to that move's end, so the two times can
  // differ.
  const engine::Vec3 target = hit->point - kLurchStopShort * dir;
  const engine::Vec3 start = comeBackTo.value_or(node.Position());
  const float speed = _speedMovingToPath;
  auto seconds = [speed](const engine::Vec3& a, const engine::Vec3& b) {
    return speed > 0.f ? glm::distance(a, b) / speed : 0.f;
  };
  engine::Ref<BoatBehaviour> self(this);
  engine::Transform* moved = &node;
  Track(engine::Tweens(GetWorld())
            .MoveTo(node, target, seconds(target, node.Position()))
            .OnComplete([self, moved, start, move, back = seconds(target, start)] {
              // By now the boat may be gone or on a newer move; starting the return would pull it
              // off that move's course.
              if (!self || self->move_ != move) return;
              self->Track(engine::Tweens(self->GetWorld())
                              .MoveTo(*moved, start, back)
                              .OnComplete([self, move] {
                                if (self && self->move_ == move) self->OnPathBackToStartComplete();
                              }));
            }));
}

void BoatBehaviour::OnPathBackToStartComplete() {
  OnMovingBoat.Raise(true);
  _canMoving = true;
}

void BoatBehaviour::MoveToPath(const std::vector<engine::Vec3>& path) {
  BeginMove();
  shortMoveTarget_.reset();
  Track(engine::Tweens(GetWorld())
            .MovePath(GetTransform(), path, kExitSeconds)
            .SetSamplesPerSegment(kSamplesPerSegment)
            .SetLookAhead(_setLookAt));
}

void BoatBehaviour::MoveToPoint(const engine::Vec3& point, float timeDuration) {
  const uint32_t move = BeginMove();
  shortMoveTarget_ = point;
  auto& tweens = engine::Tweens(GetWorld());
  engine::Ref<BoatBehaviour> self(this);
  Track(tweens.MoveTo(GetTransform(), point, timeDuration).OnComplete([self, move] {
    if (self && self->move_ == move) self->shortMoveTarget_.reset();
  }));
  Track(tweens.LookAt(GetTransform(), point, kTurnSeconds));
}

void BoatBehaviour::MoveToVipSlot() {
  // The booster carries the boat from here; a lurch under way must not bring it
  // back, nor make it tappable again.
  BeginMove();
  shortMoveTarget_.reset();
  // The order lets a rail drop the boat first and then pause its belt on OnMovingAction.
  OnRemoveBoat.Raise(this);
  OnMovingAction.Raise(this, true);
  _canMoving = false;
  OnTakenToVip.Raise(this);
}

void BoatBehaviour::ThrowMoney() {
  ShowAndPlay(_throwMoneyParticle);
}

void BoatBehaviour::ToggleRippleParticle(bool toggle) {
  if (_rippleParticle) _rippleParticle->SetActive(toggle);
}

void BoatBehaviour::SetAnimation() {
  if (_animator) _animator->SetTrigger("IsShaking");
  PlaySfx(Sfx_BoatImpact, 0.3f);
  ShowAndPlay(_impactParticle);
}

void BoatBehaviour::OnTriggerEnter(engine::Collider& other) {
  HandleContact(other);
}
void BoatBehaviour::OnContactEnter(engine::Collider& other) {
  HandleContact(other);
}

void BoatBehaviour::HandleContact(engine::Collider& other) {
  if (other.Tag() == "Destroy") {
    if (_raiseNextLevelEvent) _raiseNextLevelEvent->RaiseEvent();
    Owner().SetActive(false);
  }
  if (other.Tag() == "Boat") {
    auto* otherBoat = other.Owner().GetComponent<BoatBehaviour>();
    // Only a waiting boat shakes; one that is sailing, lurching or taken by the booster has
    // _canMoving false. Contact with a boat flagged IsTriggerVipSlot is ignored.
    if (_canMoving && otherBoat && !otherBoat->IsTriggerVipSlot) SetAnimation();
  }
}
