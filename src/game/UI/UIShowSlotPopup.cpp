/*
 * Shows an offer for one dock and opens that dock once a rewarded ad has paid out. The show
 * channel brings the dock in, _slot keeps it as a Ref, and the ad's callbacks arrive later, when
 * the popup, the dock or the level may have changed. So CanOpen is asked twice: before the ad is
 * requested and again before the dock is opened.
 */
#include "UI/UIShowSlotPopup.h"

#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Event/RaiseEventSO.h"
#include "Monetization/ApplovinMaxController.h"
#include "PickupPoint/UnlockSlot.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/world.h"

void UIShowSlotPopup::OnEnable() {
  if (_showPopupEvent) _showPopupEvent->OnEventRaised.Add(this, &UIShowSlotPopup::ShowPopup);
  if (_adsButton) _adsButton->onClick.Add(this, &UIShowSlotPopup::OnClicked);
  if (_cancelButton) _cancelButton->onClick.Add(this, &UIShowSlotPopup::OnCancel);
  if (_levelClearedEvent) _levelClearedEvent->OnEventRaised.Add(this, &UIShowSlotPopup::Hide);
  if (_levelLostEvent) _levelLostEvent->OnEventRaised.Add(this, &UIShowSlotPopup::Hide);
}

void UIShowSlotPopup::OnDisable() {
  if (_showPopupEvent) _showPopupEvent->OnEventRaised.Remove(this, &UIShowSlotPopup::ShowPopup);
  if (_adsButton) _adsButton->onClick.Remove(this, &UIShowSlotPopup::OnClicked);
  if (_cancelButton) _cancelButton->onClick.Remove(this, &UIShowSlotPopup::OnCancel);
  if (_levelClearedEvent) _levelClearedEvent->OnEventRaised.Remove(this, &UIShowSlotPopup::Hide);
  if (_levelLostEvent) _levelLostEvent->OnEventRaised.Remove(this, &UIShowSlotPopup::Hide);
}

void UIShowSlotPopup::ShowPopup(UnlockSlot* slot) {
  if (_background) _background->SetActive(true);
  if (_obj) _obj->SetActive(true);
  _slot = slot;  // a later showing replaces it
}

// Leaves _slot as it is, so Slot() still answers after closing and a reward that arrives then can
// still find its dock.
void UIShowSlotPopup::Hide() {
  if (_background) _background->SetActive(false);
  if (_obj) _obj->SetActive(false);
}

void UIShowSlotPopup::OnClicked() {
  const UnlockSlot* offered = _slot.Get();
  if (!offered || !offered->CanOpen()) {
    Hide();
    return;
  }
  KX::Ad::ApplovinMaxController* ads = services::Ads();
  // With no ad service nothing is requested and the offer stays on screen.
  if (!ads) return;
  engine::World& world = GetWorld();
  // The callback may outlive this popup; through the Ref it finds null instead of a dangling this.
  engine::Ref<UIShowSlotPopup> self(this);
  ads->ShowRewardedAd(
      [self, &world] {
        UIShowSlotPopup* popup = self.Get();
        if (!popup) return;
        // Closes before the dock is checked, so a rewarded popup goes away even when there is
        // nothing left to open.
        popup->Hide();
        UnlockSlot* slot = popup->_slot.Get();
        if (!slot || !slot->CanOpen()) return;  // opened meanwhile, or the level ended
        slot->OnConfirm();
        tracking::TrackingRewardAdComplete(world);
      },
      [&world] { tracking::TrackingRewardAdFailed(world); }, nullptr);
}

void UIShowSlotPopup::OnCancel() {
  if (_cancelReviveEvent) _cancelReviveEvent->RaiseEvent();
  Hide();
}
