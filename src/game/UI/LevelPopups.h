#pragma once
// The level's popups as far as play needs them: the win popup (continue), the
// out-of-space popup (retry), and the slot popup that offers an extra dock or a
// revive for a rewarded ad (watch, cancel). It listens to the channels that show
// them and carries out their buttons; drawing them is the interface's business.

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/multicast.h"
#include "engine/object.h"

class LevelController;
class RaiseEventSO;
class ShowPopupEventSO;
class UnlockSlot;

class LevelPopups : public engine::Component {
 public:
  // Scene data.
  RaiseEventSO* _showContinuePopupEvent = nullptr;    // level-cleared
  RaiseEventSO* _winEventSO = nullptr;                // continue
  RaiseEventSO* _showPopupLoseEvent = nullptr;        // level-lost
  ShowPopupEventSO* _showSlotPopupEvent = nullptr;    // open-extra-dock
  ShowPopupEventSO* _showRevivePopupEvent = nullptr;  // offer-revive
  RaiseEventSO* _cancelReviveEvent = nullptr;         // revive-cancelled
  LevelController* _level = nullptr;                  // the restart button's target

  // A popup was shown (true) or hidden (false): "win", "out_of_space", "slot".
  engine::Multicast<const std::string&, bool> OnPopup;

  bool IsShown(std::string_view popup) const;
  UnlockSlot* SlotOffered() const { return _slot.Get(); }

  // The popups' buttons: "continue" (win), "retry" (out of space), "watch" and
  // "cancel" (slot). False when that popup is not shown.
  bool Press(std::string_view button);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowWin();
  void ShowLose();
  void ShowSlot(UnlockSlot* slot);
  void Set(bool& shown, const char* name, bool value);

  bool _win = false;
  bool _lose = false;
  bool _slotShown = false;
  engine::Ref<UnlockSlot> _slot;
};
