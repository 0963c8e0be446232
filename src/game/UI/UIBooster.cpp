/*
 * Locks the booster buttons for a while each time the channel fires, with a separate routine for
 * each use.
 */
#include "UI/UIBooster.h"

#include "Event/RaiseEventSO.h"
#include "engine/ui/ui_button.h"

void UIBooster::OnEnable() {
  if (_eventSO) _eventSO->OnEventRaised.Add(this, &UIBooster::OnEventTriggered);
}

void UIBooster::OnDisable() {
  if (_eventSO) _eventSO->OnEventRaised.Remove(this, &UIBooster::OnEventTriggered);
}

void UIBooster::OnEventTriggered() {
  StartRoutine(Lock());
}

engine::Routine UIBooster::Lock() {
  for (engine::UiButton* button : _buttons) {
    button->SetImageColor(_disableColor);
    button->interactable = false;
  }
  // With 3 s and uses at 0 s and 1 s, the first routine unlocks the buttons at 3 s; the second
  // unlocks them again at 4 s.
  co_await engine::WaitForSeconds{_lockSeconds};
  for (engine::UiButton* button : _buttons) {
    button->SetImageColor(_activeColor);
    button->interactable = true;
  }
}
