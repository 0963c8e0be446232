/*
 * Carries a chosen boat to the VIP berth in two tweens. OpenVipSlot turns on a selection flag in a
 * shared asset and requests an ad; MoveToVipSlot takes a boat, marks the slot full and starts an
 * arc, whose completion starts the glide. _boat is a Ref that links the two stages. Once the level
 * has ended, presses, picks and the ad's reward callback do nothing.
 */
#include "Boat/Booster/VipSlotBooster.h"

#include <span>

#include "Audio/AudioManager.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/Booster/SO/OpenVipSlotSO.h"
#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Event/RaiseEventSO.h"
#include "Level/SO/LevelStateSO.h"
#include "Monetization/ApplovinMaxController.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace {
constexpr int kVipSamplesPerSegment = 10;
constexpr float kLookAhead = 0.01f;
constexpr float kVipTurnSeconds = 0.01f;
}  // namespace

namespace {
bool Ended(const LevelStateSO* state) {
  return state && state->IsFinishLevel;
}
}  // namespace

// The mode is a data asset that outlives the scene: a level starts without it, so
// a press in the level before never lifts a boat in this one.
void VipSlotBooster::Start() {
  BoosterCount = 0;
  if (_vipSlotSO) _vipSlotSO->IsVipSlot = false;
}

void VipSlotBooster::EndSelection() {
  // With the mode already off, no hide event is raised, so a message shown for another reason
  // stays.
  if (!_vipSlotSO || !_vipSlotSO->IsVipSlot) return;
  _vipSlotSO->IsVipSlot = false;
  if (_hideMessageEventSO) _hideMessageEventSO->RaiseEvent(false);
}

void VipSlotBooster::OpenVipSlot() {
  if (Ended(_levelState)) return;
  if (_vipSlotSO) _vipSlotSO->IsVipSlot = true;
  OnSelecting.Raise();
  const bool taken = _vipSlot && _vipSlot->IsFullSlot;
  if (_showMessageEventSO)
    _showMessageEventSO->RaiseEvent(
        taken ? "Vip slot already have a boat" : "Select one boat to the vip slot", true);
  if (taken) return;
  engine::World& world = GetWorld();
  tracking::TrackingBoosterAction(world, BoosterAction::vip_slot, services::StoredLevel(world));
  KX::Ad::ApplovinMaxController* ads = services::Ads();
  if (!ads) return;
  // The ad can end after this booster has gone, so its callback holds a Ref and tests it before
  // use.
  engine::Ref<VipSlotBooster> self(this);
  ads->ShowRewardedAd(
      [self, &world] {
        if (!self || Ended(self->_levelState)) return;
        tracking::TrackingRewardAdComplete(world);
        tracking::TrackingGADict(world, "REWARD_ADS", "RW_SPACE");
        tracking::TrackingGABooster(world, "BOOSTER_SPACE");
        PlaySfx(Sfx_Booster, 1.f);
      },
      [&world] { tracking::TrackingRewardAdFailed(world); }, nullptr);
}

void VipSlotBooster::MoveToVipSlot(BoatBehaviour* boat) {
  if (Ended(_levelState)) return;
  _boat = boat;
  ++BoosterCount;
  if (_showBoosterEvent) _showBoosterEvent->RaiseEvent();
  if (_hideMessageEventSO) _hideMessageEventSO->RaiseEvent(false);
  if (!boat || (_vipSlot && _vipSlot->IsFullSlot)) return;
  _transform = &boat->GetTransform();
  // Marked full before the flight, so a second pick made meanwhile is turned away by the check
  // above.
  if (_vipSlot) _vipSlot->IsFullSlot = true;
  // Has to come before the arc: it ends the boat's own tweens, which would otherwise drive the
  // same transform.
  boat->MoveToVipSlot();
  OnLifted.Raise(boat);
  MoveAlongParabol(*_transform);
}

// The middle point lies halfway in x and z at world height _getHeight: from (0,0,0) to (4,0,8)
// with height 6 it is (2,6,4). Without an approach point the path ends where it began, so the boat
// rises and comes down on the spot.
std::array<engine::Vec3, 3> VipSlotBooster::GetPath(const engine::Transform& transform) const {
  const engine::Vec3 p0 = transform.Position();
  const engine::Vec3 p2 = _firstPoint ? _firstPoint->Position() : p0;
  const engine::Vec3 p1((p0.x + p2.x) / 2.f, _getHeight, (p0.z + p2.z) / 2.f);
  return {p0, p1, p2};
}

void VipSlotBooster::MoveAlongParabol(engine::Transform& transform) {
  const std::array<engine::Vec3, 3> path = GetPath(transform);
  engine::Ref<VipSlotBooster> self(this);
  // The path tween starts from the node's own position, which is the first point.
  engine::Tweens(GetWorld())
      .MovePath(transform, std::span<const engine::Vec3>(path).subspan(1), _arcSeconds,
                engine::PathKind::CatmullRom)
      .SetSamplesPerSegment(kVipSamplesPerSegment)
      .SetLookAhead(kLookAhead)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self, &transform] {
        if (VipSlotBooster* booster = self.Get()) booster->MoveToDestination(transform);
      });
}

void VipSlotBooster::MoveToDestination(engine::Transform& transform) {
  BoatBehaviour* boat = _boat.Get();
  if (boat && boat->_movingEventSO) boat->_movingEventSO->RaiseEvent();
  // Without a berth the target is the boat's current position, so the glide runs in place.
  const engine::Vec3 target = _destination ? _destination->Position() : transform.Position();
  // The callback keeps its own Ref, since _boat may name another boat by the time the glide ends.
  engine::Ref<BoatBehaviour> carried = _boat;
  auto& tweens = engine::Tweens(GetWorld());
  tweens.MoveTo(transform, target, _glideSeconds).OnComplete([carried] {
    if (BoatBehaviour* b = carried.Get()) b->ToggleRippleParticle(true);
  });
  tweens.LookAt(transform, target, kVipTurnSeconds);
}
