#include "UI/LevelPopups.h"

#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Event/RaiseEventSO.h"
#include "Level/LevelController.h"
#include "PickupPoint/UnlockSlot.h"
#include "engine/world.h"

void LevelPopups::OnEnable() {
  if (_showContinuePopupEvent)
    _showContinuePopupEvent->OnEventRaised.Add(this, &LevelPopups::ShowWin);
  if (_showPopupLoseEvent) _showPopupLoseEvent->OnEventRaised.Add(this, &LevelPopups::ShowLose);
  if (_showSlotPopupEvent) _showSlotPopupEvent->OnEventRaised.Add(this, &LevelPopups::ShowSlot);
  if (_showRevivePopupEvent) _showRevivePopupEvent->OnEventRaised.Add(this, &LevelPopups::ShowSlot);
}

void LevelPopups::OnDisable() {
  if (_showContinuePopupEvent)
    _showContinuePopupEvent->OnEventRaised.Remove(this, &LevelPopups::ShowWin);
  if (_showPopupLoseEvent) _showPopupLoseEvent->OnEventRaised.Remove(this, &LevelPopups::ShowLose);
  if (_showSlotPopupEvent) _showSlotPopupEvent->OnEventRaised.Remove(this, &LevelPopups::ShowSlot);
  if (_showRevivePopupEvent)
    _showRevivePopupEvent->OnEventRaised.Remove(this, &LevelPopups::ShowSlot);
}

bool LevelPopups::IsShown(std::string_view popup) const {
  if (popup == "win") return _win;
  if (popup == "out_of_space") return _lose;
  if (popup == "slot") return _slotShown;
  return false;
}

void LevelPopups::Set(bool& shown, const char* name, bool value) {
  // Shown again while shown: the popup stays, and so does its record.
  if (shown == value) return;
  shown = value;
  OnPopup.Raise(name, value);
}

void LevelPopups::ShowWin() {
  Set(_win, "win", true);
}

void LevelPopups::ShowLose() {
  Set(_lose, "out_of_space", true);
}

void LevelPopups::ShowSlot(UnlockSlot* slot) {
  _slot = slot;  // a later showing replaces it
  Set(_slotShown, "slot", true);
}

bool LevelPopups::Press(std::string_view button) {
  engine::World& world = GetWorld();
  if (button == "continue") {
    if (!_win) return false;
    if (_winEventSO) _winEventSO->RaiseEvent();
    return true;
  }
  if (button == "retry") {
    if (!_lose) return false;
    if (_level) _level->RetryLevel();
    return true;
  }
  if (button == "cancel") {
    if (!_slotShown) return false;
    if (_cancelReviveEvent) _cancelReviveEvent->RaiseEvent();
    Set(_slotShown, "slot", false);
    return true;
  }
  if (button == "watch") {
    if (!_slotShown) return false;
    engine::Ref<LevelPopups> self(this);
    // Not ready: nothing happens and the popup stays open; not rewarded: it
    // stays open too, so the player can try again or cancel.
    Services(world).ShowRewardedAd(
        [self, &world] {
          LevelPopups* popups = self.Get();
          if (!popups) return;
          popups->Set(popups->_slotShown, "slot", false);
          if (UnlockSlot* slot = popups->_slot.Get()) slot->OnConfirm();
          tracking::TrackingRewardAdComplete(world);
        },
        [&world] { tracking::TrackingRewardAdFailed(world); }, nullptr);
    return true;
  }
  return false;
}
