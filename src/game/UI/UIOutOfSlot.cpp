/*
 * Opens its panel when the channel fires; nothing here closes it again or listens to the restart
 * button.
 */
#include "UI/UIOutOfSlot.h"

#include "Event/RaiseEventSO.h"
#include "engine/game_object.h"

void UIOutOfSlot::OnEnable() {
  if (_showPopupLoseEvent) _showPopupLoseEvent->OnEventRaised.Add(this, &UIOutOfSlot::ShowPopup);
}

void UIOutOfSlot::OnDisable() {
  if (_showPopupLoseEvent) _showPopupLoseEvent->OnEventRaised.Remove(this, &UIOutOfSlot::ShowPopup);
}

void UIOutOfSlot::ShowPopup() {
  if (_obj) _obj->SetActive(true);
}
