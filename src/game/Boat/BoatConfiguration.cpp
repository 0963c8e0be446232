/*
 * Seats passengers and decides which look a boat wears. Boarding takes the next seat, walks the
 * passenger there and parents it to the seat. For the look, an event from _movingEventSO or from
 * the boat's own behaviour starts ChangeTypeOfBoat, which waits, asks CanMove whether the way
 * ahead has cleared, and if so turns a hidden boat Normal and repaints it. The change goes one
 * way: nothing here turns a Normal boat back into a hidden one.
 */
#include "Boat/BoatConfiguration.h"

#include "Boat/BoatBehaviour.h"
#include "Configuration/SO/TargetColorSO.h"
#include "Event/RaiseEventSO.h"
#include "NPC/NpcConfiguration.h"
#include "engine/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace {
constexpr float kBoardingSeconds = 0.5f;
constexpr float kRevealRadius = 1.2f;
constexpr float kConfigCastDistance = 1000.f;
constexpr int kConfigSamplesPerSegment = 10;
}  // namespace

void BoatConfiguration::OnEnable() {
  RegisterBoatEvents(true);
}
void BoatConfiguration::OnDisable() {
  RegisterBoatEvents(false);
}
void BoatConfiguration::Start() {
  CurrentSlot = 0;
}

void BoatConfiguration::RegisterBoatEvents(bool subscribe) {
  if (subscribe) {
    if (_movingEventSO) _movingEventSO->OnEventRaised.Add(this, &BoatConfiguration::MovingAction);
    if (_boatBehaviour) _boatBehaviour->OnMovingAction.Add(this, &BoatConfiguration::Move);
  } else {
    if (_movingEventSO)
      _movingEventSO->OnEventRaised.Remove(this, &BoatConfiguration::MovingAction);
    if (_boatBehaviour) _boatBehaviour->OnMovingAction.Remove(this, &BoatConfiguration::Move);
  }
}

// A passenger whose ColorSO isn't the given colour is ignored without a word. CurrentSlot picks
// the seat, so it must be below SeatCount() on entry.
void BoatConfiguration::MoveOnTheBoat(NpcConfiguration* npc, TargetColorSO* color,
                                      engine::Transform* firstCheckPoint) {
  if (!npc || color != npc->ColorSO) return;
  engine::Transform* seat = Seats[static_cast<size_t>(CurrentSlot)];
  const engine::Vec3 from = firstCheckPoint ? firstCheckPoint->Position() : engine::Vec3(0.f);
  MoveNpc(npc, CreatePathArray(from, seat->Position()), seat);
  // Counted as the walk starts, not as it ends, so a second passenger sent within the half second
  // gets the next seat.
  CurrentSlot += 1;
}

std::array<engine::Vec3, 2> BoatConfiguration::CreatePathArray(
    const engine::Vec3& firstCheckPointPosition, const engine::Vec3& seatPosition) {
  return {firstCheckPointPosition, seatPosition};
}

void BoatConfiguration::MoveNpc(NpcConfiguration* npc, const std::array<engine::Vec3, 2>& pathArray,
                                engine::Transform* seat) {
  engine::Ref<NpcConfiguration> passenger(npc);
  engine::Tweens(GetWorld())
      .MovePath(npc->GetTransform(), pathArray, kBoardingSeconds)
      .SetSamplesPerSegment(kConfigSamplesPerSegment)
      .OnComplete([passenger] {
        if (!passenger) return;
        passenger->SetMovingAnimation(false);
        // The passenger is a child of the seat by now, so zero local angles turn it the way the
        // seat faces.
        passenger->GetTransform().SetLocalEulerAngles(engine::Vec3(0.f));
        passenger->SetSitDownAnimation();
      });
  // Riding with the boat from the first step: the walk is in world space, so the
  // seat's parent moving under it does not bend the path.
  npc->GetTransform().SetParent(seat, true);
}

void BoatConfiguration::ToggleHood(bool isActive) {
  if (_hood) _hood->SetActive(isActive);
}

// Stores the true colour in Color even when the hidden material is shown, so the reveal can later
// repaint from it. A hidden boat whose way is already clear becomes Normal here at once, without
// the particle effect.
void BoatConfiguration::ChangeBoatColor(TargetColorSO* color) {
  Color = color;
  const TargetColorSO* look = Color;
  const engine::Sprite* sprite = _movingSprite;
  if (_typeOfBoat == ETypeOfBoat::Normal || CanMove()) {
    _typeOfBoat = ETypeOfBoat::Normal;
  } else {
    sprite = _hiddenSprite;
    look = _hiddenColor;
  }
  if (_sprite) _sprite->SetSprite(sprite);
  for (engine::MeshRenderer* renderer : _listRenderer)
    if (renderer) renderer->SetMaterial(look ? look->Material : nullptr);
}

// True when the first thing ahead is not a boat, or is a boat already sailing to its dock. A
// waiting boat blocks the way, and so does a cast that meets nothing.
bool BoatConfiguration::CanMove() {
  engine::QueryFilter filter;
  filter.layerMask = engine::physics_defaults::kDefaultQueryLayers;
  filter.ignore = &Owner();
  const engine::Transform& self = GetTransform();
  auto hit =
      engine::Physics(GetWorld())
          .SphereCast(self.Position(), kRevealRadius, self.Forward(), kConfigCastDistance, filter);
  if (!hit) return false;
  if (hit->Tag() == "Boat") {
    auto* ahead = hit->Object().GetComponent<BoatBehaviour>();
    return ahead && ahead->IsMovingToDestination();
  }
  return true;
}

void BoatConfiguration::MovingAction() {
  StartRoutine(ChangeTypeOfBoat());
}
void BoatConfiguration::Move(BoatBehaviour* /*boat*/, bool /*isMoving*/) {
  StartRoutine(ChangeTypeOfBoat());
}

engine::Routine BoatConfiguration::ChangeTypeOfBoat() {
  // The way is judged after the wait, not when the event came, so it reflects where the boats are
  // by then.
  co_await engine::WaitForSeconds{_timeDelayToShowHiddenBoat};
  // Only a hidden boat has anything to reveal: the others skip the cast.
  if (_typeOfBoat == ETypeOfBoat::Hidden && CanMove()) {
    // Set before ChangeBoatColor, which then skips its own cast. It also stops a second routine,
    // started by the other event, from playing the effect again.
    _typeOfBoat = ETypeOfBoat::Normal;
    if (_blownParticle) engine::PlayEffect(*_blownParticle);
    ChangeBoatColor(Color);
  }
}
