/*
 * Turns the active state of the popups' panels into queries and open/close events. Nothing reports
 * to it: Watch polls the panels at start, in LateUpdate and right after a press, compares each
 * with the flag from the previous poll and raises OnPopup on a difference. A popup that opens and
 * closes between two polls therefore leaves no note.
 */
#include "UI/LevelPopups.h"

#include "UI/UINextLevel.h"
#include "UI/UIOutOfSlot.h"
#include "UI/UIShowSlotPopup.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"

namespace {
bool Shown(const engine::GameObject* panel) {
  return panel && panel->ActiveInHierarchy();
}
}  // namespace

bool LevelPopups::IsShown(std::string_view popup) const {
  if (popup == "win") return _win && Shown(_win->_obj);
  if (popup == "out_of_space") return _lose && Shown(_lose->_obj);
  if (popup == "pause") return Shown(_pause);
  if (popup == "slot")
    for (const UIShowSlotPopup* s : _slots)
      if (Shown(s->_obj)) return true;
  return false;
}

UnlockSlot* LevelPopups::SlotOffered() const {
  for (const UIShowSlotPopup* s : _slots)
    if (Shown(s->_obj)) return s->Slot();
  return nullptr;
}

bool LevelPopups::Press(std::string_view button) {
  std::vector<engine::UiButton*> candidates;
  if (_win) candidates.push_back(_win->_continueButton);
  if (_lose) candidates.push_back(_lose->_restartButton);
  for (UIShowSlotPopup* s : _slots) {
    candidates.push_back(s->_adsButton);
    candidates.push_back(s->_cancelButton);
  }
  for (engine::UiButton* b : candidates) {
    // Both slot popups have buttons named "watch" and "cancel", so the name alone does not settle
    // it: a button that is not active is passed over and the search goes on to the next popup's.
    if (!b || b->Owner().Name() != button || !b->IsActiveAndEnabled() || !b->interactable) continue;
    b->Press();
    Watch();  // the note belongs to the press, not to the end of the frame
    return true;
  }
  return false;
}

void LevelPopups::Start() {
  Watch();
}

void LevelPopups::LateUpdate() {
  Watch();
}

void LevelPopups::Watch() {
  auto note = [this](bool& was, const char* name, bool now) {
    if (was == now) return;
    // Stored before the raise, so a listener that gets back into Watch through Press does not see
    // the same change again.
    was = now;
    OnPopup.Raise(name, now);
  };
  note(win_, "win", IsShown("win"));
  note(lose_, "out_of_space", IsShown("out_of_space"));
  note(slot_, "slot", IsShown("slot"));
  note(pause_, "pause", IsShown("pause"));
}
