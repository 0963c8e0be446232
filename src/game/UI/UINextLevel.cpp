/*
 * Opens the win panel when its channel fires and turns a press of continue into a raise of another
 * channel. Both connections last only while the component is enabled.
 */
#include "UI/UINextLevel.h"

#include "Audio/AudioManager.h"
#include "Event/RaiseEventSO.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"

void UINextLevel::OnEnable() {
  if (_showContinuePopupEvent)
    _showContinuePopupEvent->OnEventRaised.Add(this, &UINextLevel::ShowPopup);
  if (_continueButton) _continueButton->onClick.Add(this, &UINextLevel::MoveToNextLevel);
  // Re-arms the win sound, so a repeated raise is silent until the component is enabled again.
  isCompleted = false;
}

void UINextLevel::OnDisable() {
  if (_showContinuePopupEvent)
    _showContinuePopupEvent->OnEventRaised.Remove(this, &UINextLevel::ShowPopup);
  if (_continueButton) _continueButton->onClick.Remove(this, &UINextLevel::MoveToNextLevel);
}

void UINextLevel::ShowPopup() {
  if (_obj) _obj->SetActive(true);
  if (_particleFireWork) _particleFireWork->SetActive(true);
  if (!isCompleted) {
    PlaySfx(Sfx_Popup_Win, 1.f);
    isCompleted = true;
  }
}

void UINextLevel::MoveToNextLevel() {
  // With nobody listening, the press has no effect.
  if (_winEventSO && _winEventSO->OnEventRaised.Count() > 0) _winEventSO->RaiseEvent();
}
