/*
 * Joins the message bar to its show and hide channels while enabled. Pending hides are not
 * cancelled; each one checks on waking whether it still applies.
 */
#include "UI/ToggleUI.h"

#include "Event/RaiseEventSO.h"
#include "engine/game_object.h"
#include "engine/ui/ui_graphics.h"

void ToggleUI::OnEnable() {
  if (_showMessage) _showMessage->OnEventRaised.Add(this, &ToggleUI::EnableUI);
  if (_hideMessage) _hideMessage->OnEventRaised.Add(this, &ToggleUI::ToggleMessage);
}

void ToggleUI::OnDisable() {
  if (_showMessage) _showMessage->OnEventRaised.Remove(this, &ToggleUI::EnableUI);
  if (_hideMessage) _hideMessage->OnEventRaised.Remove(this, &ToggleUI::ToggleMessage);
}

void ToggleUI::EnableUI(const std::string& message, bool isLooping) {
  if (_obj) _obj->SetActive(true);
  if (_message) _message->SetText(message);
  if (isLooping)
    ++generation_;
  else
    StartRoutine(HideAfter(generation_));
}

void ToggleUI::ToggleMessage(bool isActive) {
  if (_obj) _obj->SetActive(isActive);
}

engine::Routine ToggleUI::HideAfter(uint32_t generation) {
  co_await engine::WaitForSeconds{_hideSeconds};
  // A plain message at 0 s waits with generation 0; a looping one at 1 s makes it 1, so the hide
  // at 2 s finds a mismatch and leaves the bar up.
  if (generation == generation_ && _obj) _obj->SetActive(false);
}
