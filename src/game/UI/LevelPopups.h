#pragma once
// The level's popups seen from outside, for the sim and the tests: which are
// shown ("win", "out_of_space", "slot" for the extra-dock and revive offers),
// a note each time one opens or closes, and their buttons pressed by name as a
// player would press them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/multicast.h"

namespace engine {
class GameObject;
}
class UINextLevel;
class UIOutOfSlot;
class UIShowSlotPopup;
class UnlockSlot;

class LevelPopups : public engine::Component {
 public:
  UINextLevel* _win = nullptr;
  UIOutOfSlot* _lose = nullptr;
  std::vector<UIShowSlotPopup*> _slots;
  engine::GameObject* _pause = nullptr;  // the pause panel

  // A popup was shown (true) or hidden (false): "win", "out_of_space", "slot", "pause".
  engine::Multicast<const std::string&, bool> OnPopup;

  bool IsShown(std::string_view popup) const;
  // The dock of the slot popup shown, if one is.
  UnlockSlot* SlotOffered() const;

  // The popups' buttons: "continue" (win), "retry" (out of space), "watch" and
  // "cancel" (slot). False when no shown popup has that button.
  bool Press(std::string_view button);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Watch();
  bool win_ = false;
  bool lose_ = false;
  bool slot_ = false;
  bool pause_ = false;
};
