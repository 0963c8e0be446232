#pragma once
// The offer of an extra dock (or of a revive) for a rewarded ad. Watch asks for
// the ad: rewarded, the popup closes and the dock opens; not ready or not
// rewarded, it stays open. Cancel raises the revive-cancelled channel, then closes.
// It closes when the level ends, and an offer whose dock has opened meanwhile
// (through the other popup) only closes: there is nothing left to buy.

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine
class RaiseEventSO;
class ShowPopupEventSO;
class UnlockSlot;

class UIShowSlotPopup : public engine::Component {
 public:
  ShowPopupEventSO* _showPopupEvent = nullptr;
  RaiseEventSO* _cancelReviveEvent = nullptr;
  RaiseEventSO* _levelClearedEvent = nullptr;
  RaiseEventSO* _levelLostEvent = nullptr;
  engine::GameObject* _obj = nullptr;
  engine::GameObject* _background = nullptr;
  engine::UiButton* _adsButton = nullptr;
  engine::UiButton* _cancelButton = nullptr;

  void ShowPopup(UnlockSlot* slot);
  void OnClicked();
  void OnCancel();
  UnlockSlot* Slot() const { return _slot.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Hide();
  engine::Ref<UnlockSlot> _slot;
};
