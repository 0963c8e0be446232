/*
 * Takes one dock through a boat's visit: a collider tagged Boat is remembered and set up,
 * passengers board it, and the one who fills the last seat starts the departure coroutine. The
 * flags in SlotSO tell other components where the visit stands; this code clears IsFullSlot but
 * leaves setting it to whoever sends a boat. OnBoatEnter brackets the arrival, false on entry and
 * true after the bounce. MoveNpcToBoat checks neither colour nor seats, so CanMove has to be asked
 * first.
 */
#include "PickupPoint/BoatPickupPoint.h"

#include "Audio/AudioManager.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "NPC/Emoji/EmojiBehaviour.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace {
constexpr float kArrivalBounceSeconds = 0.5f;
constexpr float kFillNpcVolume = 0.8f;
constexpr float kFillDoneVolume = 1.f;
}  // namespace

void BoatPickupPoint::Start() {
  if (!SlotSO) return;
  SlotSO->IsFullSlot = false;
  SlotSO->IsDocked = false;
}

void BoatPickupPoint::OnTriggerEnter(engine::Collider& other) {
  if (other.Tag() == "Boat") HandleBoatEntry(other);
}

void BoatPickupPoint::HandleBoatEntry(engine::Collider& boatCollider) {
  engine::GameObject& boat = boatCollider.Owner();
  auto* behaviour = boat.GetComponent<BoatBehaviour>();
  auto* config = boat.GetComponent<BoatConfiguration>();
  if (!behaviour || !config) {
    engine::Log::Warning("Dock " + Owner().Name() + ": '" + boat.Name() +
                         "' is tagged Boat but is not a boat");
    return;
  }
  // Raised before the new boat is stored, so PickupController switches its volume off and reports
  // the waiting passenger again only once the boat has settled.
  OnBoatEnter.Raise(false);
  _listNpc.clear();
  _boatBehaviour = behaviour;
  _boatConfig = config;
  if (_sprites) _sprites->SetActive(false);
  ConfigureBoat();
}

void BoatPickupPoint::ConfigureBoat() {
  BoatConfiguration* config = _boatConfig.Get();
  if (!config) return;
  config->ToggleHood(false);
  Color = config->Color;
  if (SlotSO) {
    SlotSO->IsDocked = true;
    SlotSO->IsPicking = false;
  }
  // The tween may finish after the dock is gone, so the callback holds a Ref and tests it.
  engine::Ref<BoatPickupPoint> self(this);
  engine::Tweens(GetWorld())
      .ScaleTo(config->GetTransform(), _scaleVector, kArrivalBounceSeconds)
      .SetEase(engine::Ease::OutBounce)
      .OnComplete([self] {
        if (self) self->OnBoatEnter.Raise(true);
      });
}

// Colours match by pointer, not by shade. With 4 seats, a CurrentSlot of 3 still admits one
// passenger and 4 admits none.
bool BoatPickupPoint::CanMove(const NpcConfiguration* npc) const {
  const BoatConfiguration* config = _boatConfig.Get();
  return config && npc && config->Color == npc->ColorSO &&
         config->CurrentSlot < config->SeatCount();
}

void BoatPickupPoint::MoveNpcToBoat(NpcConfiguration* npc) {
  BoatConfiguration* config = _boatConfig.Get();
  if (!npc || !config) return;
  if (SlotSO) SlotSO->IsPicking = true;
  _listNpc.push_back(npc);
  config->MoveOnTheBoat(npc, Color, _locationToPickup);
  if (auto* emoji = npc->Owner().GetComponent<EmojiBehaviour>()) emoji->ToggleEmoji(false);
  PlaySfx(Sfx_FillNpc, kFillNpcVolume);
  CheckSlot();
}

void BoatPickupPoint::CheckSlot() {
  const BoatConfiguration* config = _boatConfig.Get();
  if (!config || config->CurrentSlot < config->SeatCount()) return;
  PlaySfx(Sfx_FillDone, kFillDoneVolume);
  StartRoutine(RemoveBoat());
}

engine::Routine BoatPickupPoint::RemoveBoat() {
  // The boat that filled up leaves, whatever enters the volume meanwhile.
  engine::Ref<BoatBehaviour> boat = _boatBehaviour;
  // Set before IsDocked drops: a slot that is full but not docked otherwise looks to AwaitsBoat
  // like one whose boat is still sailing in, which would hold back the out-of-space check.
  _isLeaving = true;
  co_await engine::NextFrame{};
  if (SlotSO) SlotSO->IsDocked = false;
  std::vector<engine::Vec3> exitPath;
  if (RotateLocation) exitPath.push_back(RotateLocation->Position());
  if (_lastCheckPoint) exitPath.push_back(_lastCheckPoint->Position());
  co_await engine::WaitForSeconds{_timeDelayToRemoveBoat};
  if (boat) boat->ThrowMoney();
  if (SlotSO) SlotSO->IsFullSlot = false;
  _isLeaving = false;
  // The boat may have been destroyed during the wait, hence the second test; the dock is freed
  // either way.
  if (boat) boat->MoveToPath(exitPath);
  if (_sprites) _sprites->SetActive(true);
}

void BoatPickupPoint::ChangeNpcColorByBoat() {
  const BoatConfiguration* config = _boatConfig.Get();
  if (!config || !config->Color) return;
  Color = config->Color;
  for (NpcConfiguration* npc : _listNpc)
    if (npc) npc->ChangeColor(Color);
}

bool BoatPickupPoint::AwaitsBoat() const {
  return SlotSO && SlotSO->IsFullSlot && !SlotSO->IsDocked && !_isLeaving;
}

int32_t BoatPickupPoint::SlotValid() const {
  const BoatConfiguration* config = _boatConfig.Get();
  return config ? config->SeatCount() - config->CurrentSlot : 0;
}
