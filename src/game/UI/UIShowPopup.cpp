/*
 * Shows a panel with its backdrop when the channel fires and hides both on a click. The ads and
 * cancel buttons share one handler, so a click on the first only closes the popup. Each connection
 * made in OnEnable is taken back in OnDisable, so enabling again does not double it.
 */
#include "UI/UIShowPopup.h"

#include "Event/RaiseEventSO.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"

void UIShowPopup::OnEnable() {
  if (_showPopupEvent) _showPopupEvent->OnEventRaised.Add(this, &UIShowPopup::ShowPopup);
  // The same operation on both buttons: each is its own listener.
  if (_adsButton) _adsButton->onClick.Add(this, &UIShowPopup::OnClicked);
  if (_cancelButton) _cancelButton->onClick.Add(this, &UIShowPopup::OnClicked);
}

void UIShowPopup::OnDisable() {
  if (_showPopupEvent) _showPopupEvent->OnEventRaised.Remove(this, &UIShowPopup::ShowPopup);
  if (_adsButton) _adsButton->onClick.Remove(this, &UIShowPopup::OnClicked);
  if (_cancelButton) _cancelButton->onClick.Remove(this, &UIShowPopup::OnClicked);
}

void UIShowPopup::ShowPopup() {
  if (_blackScreen) _blackScreen->SetActive(true);
  if (_obj) _obj->SetActive(true);
}

void UIShowPopup::OnClicked() {
  if (_blackScreen) _blackScreen->SetActive(false);
  if (_obj) _obj->SetActive(false);
}
