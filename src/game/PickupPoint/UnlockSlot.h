#pragma once
// An extra dock that starts locked behind a rewarded ad. A tap offers it through
// the slot popup (the add-slot booster); the level controller offers it as a
// revive when the board is out of space. Once the ad is earned the dock opens for
// good and counts the opening for the level's report. An open dock is offered no
// more, and an ended level opens none.

#include <cstdint>

#include "PickupPoint/SO/SlotSO.h"
#include "engine/component.h"

class BoatPickupConfiguration;
class LevelStateSO;
class ShowPopupEventSO;

class UnlockSlot : public engine::Component {
 public:
  // Scene data.
  SlotSO* Slot = nullptr;
  ShowPopupEventSO* ShowSlotPopupEvent = nullptr;    // open-extra-dock
  ShowPopupEventSO* ShowRevivePopupEvent = nullptr;  // offer-revive
  BoatPickupConfiguration* _config = nullptr;
  ETypeOfSlot _type = ETypeOfSlot::Ads;
  const LevelStateSO* _levelState = nullptr;

  // Offered as a revive; it stays set once the dock is open, so a later
  // confirmation on this dock counts as a revive too.
  bool IsRevive = false;
  int32_t AdSlotCount = 0;
  int32_t ReviveCount = 0;
  float TimeDuration = 0;

  void InitialSetup();
  // A tap on the dock: the slot popup offers it while it is locked.
  void OpenSlot();
  // The rewarded ad for this dock was earned: it opens, unless it is open already
  // or the level has ended.
  void OnConfirm();
  // Locked, in a level still in play: there is something to buy.
  bool CanOpen() const;

 protected:
  void Start() override { InitialSetup(); }
  void Update() override;

 private:
  void SetupLayout();
};
