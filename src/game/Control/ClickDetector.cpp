/*
 * Turns a frame's pointer press into at most one action on the object under it, then advances the
 * idle time that decides whether a boat shakes as a hint. A tap goes from screen point through a
 * ray cast to a check of the object's tag; a scripted tap joins at TapObject with its target
 * already known. VIP selection is tested before the ordinary tags and swallows the tap whatever
 * was hit. Both ways of sending a boat reset the idle time, and the hint is worked out after the
 * tap, so it sees that reset in the same frame.
 */
#include "Control/ClickDetector.h"

#include "Audio/AudioManager.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/Booster/SO/OpenVipSlotSO.h"
#include "Boat/Booster/VipSlotBooster.h"
#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Control/IdleHint.h"
#include "Level/SO/LevelStateSO.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/PickupController.h"
#include "PickupPoint/UnlockSlot.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/log.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {
constexpr float kParticleRise = 1.f;
constexpr float kClickVolume = 0.6f;

// The extra dock a tapped "AdsSlot" volume belongs to: on it or above it.
UnlockSlot* SlotOf(engine::GameObject& object) {
  // Starts at the object itself and climbs through its parents, so the nearest UnlockSlot wins.
  for (engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (auto* slot = t->Owner().GetComponent<UnlockSlot>()) return slot;
  return nullptr;
}
}  // namespace

void ClickDetector::Start() {
  _isFirstMove = false;
  _isPlayAnimation = false;
  _stuckDuration = 0;
  _hintCheckIn = 0;
}

void ClickDetector::Update() {
  const engine::PointerInput& pointer = engine::Pointer(GetWorld());
  if (pointer.PressedThisFrame()) TapAt(pointer.Position());
  const float dt = GetWorld().GetClock().DeltaTime();
  _stuckDuration += dt;
  // Strictly greater: with the default of 5, exactly 5 seconds does not count yet. The flag can
  // stay true after the level ends, since only the argument to ShowHint is held back then.
  _isPlayAnimation = _stuckDuration > _timeDuration;
  ShowHint(_isPlayAnimation && !LevelOver(), dt);
}

bool ClickDetector::LevelOver() const {
  // Without a level state the level never counts as over.
  return _levelState && _levelState->IsFinishLevel;
}

// The boat is looked for when the hint comes on, when the one shaking can no longer
// be tapped, and every _hintRecheckSeconds; while none can sail, only then.
void ClickDetector::ShowHint(bool on, float dt) {
  BoatBehaviour* shown = _hinted.Get();
  BoatBehaviour* next = nullptr;
  if (!on) {
    // Leaves no wait behind, so the next time the hint comes on it searches in its first frame.
    _hintCheckIn = 0;
  } else {
    _hintCheckIn -= dt;
    const bool stillUp = shown && shown->Owner().ActiveInHierarchy() && shown->CanMoving();
    // With a recheck of 0.5 and frames of 0.2 seconds, the countdown goes 0.3, 0.1, -0.1 and the
    // third frame searches. A shaking boat that can no longer sail skips the wait.
    if (_hintCheckIn <= 0 || (shown && !stillUp)) {
      const NpcConfiguration* head = _pickupController ? _pickupController->HeadNpc() : nullptr;
      next =
          _boats ? ChooseHintBoat(*_boats, _waterLevel, head ? head->ColorSO : nullptr) : nullptr;
      // Restarted even when no boat was found, which keeps a blocked board from being searched
      // every frame.
      _hintCheckIn = _hintRecheckSeconds;
    } else {
      next = shown;
    }
  }
  // The animators are touched only when the choice changes. With the hint off `next` is null, so
  // the old boat stops and none starts.
  if (next == shown) return;
  if (shown && shown->_animator) shown->_animator->SetBool("Shake", false);
  if (next && next->_animator) next->_animator->SetBool("Shake", true);
  _hinted = next;
}

engine::GameObject* ClickDetector::TapAt(const engine::Vec2& screen) {
  engine::CastHit hit;
  // `hit` is passed by reference, so TapObject reads what the cast wrote whatever order the
  // arguments are evaluated in. It stays unfilled when no object is found, and TapObject does not
  // read it then.
  return TapObject(GetClickedObject(screen, hit), hit);
}

engine::GameObject* ClickDetector::TapObject(engine::GameObject* object,
                                             const engine::CastHit& hit) {
  if (LevelOver()) return nullptr;
  if (_vipSlotSO && _vipSlotSO->IsVipSlot) {
    if (object) TakeForVipSlot(*object, hit);
    // Null even when a boat was taken, so a null result does not prove that the tap did nothing.
    return nullptr;
  }
  if (!object) return nullptr;
  engine::World& world = GetWorld();
  if (object->Tag() == "Boat") {
    // Must come before the flag is set: it limits the tutorial event to the first boat tap after
    // Start, and only while the stored level is 1.
    if (services::StoredLevel(world) == 1 && !_isFirstMove) tracking::TrackingTutorial(world);
    _isFirstMove = true;
    _boat = object->GetComponent<BoatBehaviour>();
    if (BoatBehaviour* boat = _boat.Get()) {
      boat->Move();
      ShowClickParticle(hit);
      // Restarts the wait for the hint whatever came of Move(), as its outcome is not looked at.
      _stuckDuration = 0;
    }
  } else if (object->Tag() == "AdsSlot") {
    if (UnlockSlot* slot = SlotOf(*object)) slot->OpenSlot();
  } else {
    return nullptr;
  }
  engine::Log::Info("clicked/touched to boat!");
  return object;
}

// Only a boat that waits on the board and could sail can be chosen: one that is
// docked, sailing, lurching or leaving would then be driven by two moves, and
// the VIP dock would stay taken for good. Any other tap keeps the mode on.
bool ClickDetector::TakeForVipSlot(engine::GameObject& object, const engine::CastHit& hit) {
  if (object.Tag() != "Boat") return false;
  auto* boat = object.GetComponent<BoatBehaviour>();
  if (!boat || !boat->CanMoving()) return false;
  boat->IsTriggerVipSlot = true;
  boat->ToggleRippleParticle(false);
  if (_vipBooster) _vipBooster->MoveToVipSlot(boat);
  // Cleared only once a boat is accepted, so each activation takes one boat and the next tap is an
  // ordinary one.
  _vipSlotSO->IsVipSlot = false;
  _stuckDuration = 0;
  ShowClickParticle(hit);
  return true;
}

engine::GameObject* ClickDetector::GetClickedObject(const engine::Vec2& screen,
                                                    engine::CastHit& hit) {
  engine::World& world = GetWorld();
  engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return nullptr;
  auto found = engine::Physics(world).Raycast(camera->ScreenPointToRay(screen));
  // The interface test discards a board hit that lies under a UI element. `hit` is written only
  // after both tests pass.
  if (!found || IsPointerOverUIObject()) return nullptr;
  hit = *found;
  return &hit.Object();
}

bool ClickDetector::IsPointerOverUIObject() {
  return engine::IsPointerOverUI(GetWorld());
}

void ClickDetector::ShowClickParticle(const engine::CastHit& hit) {
  if (_clickParticle) {
    // Lifted above the hit point along y: a hit at height 0.5 puts the effect at 1.5.
    _clickParticle->GetTransform().SetPosition(hit.point + engine::Vec3(0.f, kParticleRise, 0.f));
    engine::PlayEffect(*_clickParticle);
  }
  // Outside the test above, so the click is heard even when no particle object is set.
  PlaySfx(Sfx_ButtonClick, kClickVolume);
}
