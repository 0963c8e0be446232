/*
 * Opens a dock locked behind an ad and counts whether a tap or a revive opened it. InitialSetup
 * writes the starting type and zeroes the counters, OpenSlot raises the popup event, and OnConfirm
 * does the opening. The slot's type is the only record of the lock, so once it is Free, CanOpen
 * turns down both paths.
 */
#include "PickupPoint/UnlockSlot.h"

#include "Audio/AudioManager.h"
#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Event/RaiseEventSO.h"
#include "Level/SO/LevelStateSO.h"
#include "PickupPoint/BoatPickupConfiguration.h"
#include "engine/world.h"

void UnlockSlot::InitialSetup() {
  // Written before the marker is laid out, because the marker is drawn from the slot's type.
  if (Slot) Slot->TypeOfSlot = _type;
  IsRevive = false;
  AdSlotCount = 0;
  ReviveCount = 0;
  TimeDuration = 0;
  if (_config) _config->SetupLayout();
}

void UnlockSlot::Update() {
  TimeDuration += GetWorld().GetClock().DeltaTime();
}

bool UnlockSlot::CanOpen() const {
  return Slot && Slot->TypeOfSlot == ETypeOfSlot::Ads &&
         !(_levelState && _levelState->IsFinishLevel);
}

void UnlockSlot::OpenSlot() {
  if (CanOpen() && ShowSlotPopupEvent) ShowSlotPopupEvent->RaiseEvent(this);
}

// Two popups may offer the same dock (a tap's, then the revive's): the second
// reward finds it open and counts nothing.
void UnlockSlot::OnConfirm() {
  if (!CanOpen()) return;
  engine::World& world = GetWorld();
  tracking::TrackingBoosterAction(world, BoosterAction::add_slot, services::StoredLevel(world));
  if (IsRevive) {
    // The cast drops the fraction: 75.9 seconds are reported as 75.
    tracking::TrackingLevelRevive(world, static_cast<int32_t>(TimeDuration));
    tracking::TrackingGADict(world, "REWARD_ADS", "RW_OUT_SPACE");
    ++ReviveCount;
  } else {
    tracking::TrackingRewardBooster(world, "RW_ADD_SLOT");
    ++AdSlotCount;
  }
  PlaySfx(Sfx_Revived_Ads, 1.f);
  tracking::TrackingGABooster(world, "ADD_SLOT");
  SetupLayout();
}

void UnlockSlot::SetupLayout() {
  if (Slot) Slot->TypeOfSlot = ETypeOfSlot::Free;
  if (_config) _config->SetupLayout();
}
