// A level ends once: once lost, no tap, booster, revive or extra-dock purchase
// acts, rewards that come later change nothing and the level is never won; the VIP
// selection mode ends with its level.

#include "Boat/Booster/SO/OpenVipSlotSO.h"
#include "Boat/Booster/VipSlotBooster.h"
#include "Control/ClickDetector.h"
#include "GameController.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/SO/SlotSO.h"
#include "UI/LevelPopups.h"
#include "UI/UIShowSlotPopup.h"
#include "engine/game_object.h"
#include "engine/physics/query.h"
#include "play_fixture.h"

namespace play {
namespace {

class LevelEnd : public PlayFixture {
 protected:
  void Open() {
    UseBoard(
        Board({Boat("Boat_4_Seat_1", -2, 1, "Group_1"), Boat("Boat_4_Seat_2", 2, 1, "Group_2")}));
    game = std::make_unique<Game>(*assets, *content);
    game->Open(2);
  }
  void TearDown() override { game.reset(); }

  // Every ordinary dock holds a docked boat of another colour than the head's.
  void FillFreeDocks() {
    TargetColorSO* head = game->main.level.queue->ListNpc.front()->ColorSO;
    TargetColorSO* other = nullptr;
    for (TargetColorSO* c : assets->colorsInPlay)
      if (c != head) other = c;
    for (const DockNode& d : game->main.level.docks) {
      if (d.slot->TypeOfSlot != ETypeOfSlot::Free) continue;
      d.slot->IsFullSlot = true;
      d.slot->IsDocked = true;
      d.dock->Color = other;
    }
  }
  // Out of space, the revive offered on the first extra dock and declined.
  void Lose() {
    FillFreeDocks();
    assets->channels.outOfSpace.RaiseEvent();
    ASSERT_EQ(game->main.screens.revive->Slot(), &Extra(0));
    game->main.screens.revive->OnCancel();
    ASSERT_STREQ(game->Level().Status(), "lost");
  }
  UnlockSlot& Extra(size_t i) { return *game->main.extraDocks.at(i); }
  BoatBehaviour& BoatNamed(const std::string& name) { return game->BoatNamed(name); }
  void TapOn(BoatBehaviour& boat) {
    engine::CastHit hit;
    hit.point = boat.GetTransform().Position();
    game->main.input->TapObject(&boat.Owner(), hit);
  }

  std::unique_ptr<Game> game;
};

TEST_F(LevelEnd, ALostLevelTakesNoTapBoosterReviveOrPurchaseAndLateRewardsDoNothing) {
  Open();
  Extra(1).OpenSlot();      // the tap's popup, still open at the loss
  game->Level().Shuffle();  // its ad pays after the loss
  game->main.vip->OpenVipSlot();
  Lose();
  UIShowSlotPopup& tapped = *game->main.screens.extraDock;
  EXPECT_FALSE(tapped._obj->ActiveInHierarchy()) << "the level's end closes it";
  EXPECT_FALSE(assets->openVipSlot.IsVipSlot) << "the VIP mode ends with the level";

  game->AfterAd();
  EXPECT_EQ(game->Level().ShuffleCount(), 0) << "a reward after the loss shuffles nothing";
  const int asked = game->RewardedRequested();

  struct Offers {
    explicit Offers(ShowPopupEventSO& c) : channel(c) {
      channel.OnEventRaised.Add(engine::ListenerKey::Of(this, 0), [this](UnlockSlot*) { ++n; });
    }
    ~Offers() { channel.OnEventRaised.Remove(engine::ListenerKey::Of(this, 0)); }
    ShowPopupEventSO& channel;
    int n = 0;
  } revives(assets->channels.offerRevive), docks(assets->channels.openExtraDock);
  assets->channels.outOfSpace.RaiseEvent();  // the check may fire again: no offer
  Extra(1).OpenSlot();
  tapped.OnClicked();
  Extra(0).OnConfirm();
  game->main.level.queue->SortBooster();
  game->Level().Shuffle();
  game->main.vip->OpenVipSlot();
  BoatBehaviour& boat = BoatNamed("Boat_4_Seat_1");
  TapOn(boat);
  game->AfterAd();

  EXPECT_EQ(revives.n, 0);
  EXPECT_EQ(docks.n, 0);
  EXPECT_EQ(game->RewardedRequested(), asked) << "no ad is asked for on a lost board";
  EXPECT_FALSE(assets->openVipSlot.IsVipSlot);
  EXPECT_FALSE(boat.IsMovingToDestination());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Extra(i).Slot->TypeOfSlot, ETypeOfSlot::Ads);
    EXPECT_EQ(Extra(i).ReviveCount + Extra(i).AdSlotCount, 0);
  }
  EXPECT_EQ(game->Sent("level revive"), 0);
  EXPECT_EQ(game->Sent("level failed"), 1);
  EXPECT_EQ(game->Sent("LEVEL_LENGTH"), 1);
  EXPECT_STREQ(game->Level().Status(), "lost");
}

TEST_F(LevelEnd, ALostLevelIsNeverWon) {
  Open();
  Lose();
  Raises cleared(assets->channels.levelCleared);
  // As if what was still arriving had taken the last passengers: the first boat to
  // leave then finds the queue empty.
  game->main.level.queue->ListNpc.clear();
  assets->channels.boatGone.RaiseEvent();
  EXPECT_EQ(cleared(), 0);
  EXPECT_STREQ(game->Level().Status(), "lost");
  EXPECT_TRUE(game->main.popups->IsShown("out_of_space"));
  EXPECT_FALSE(game->main.popups->IsShown("win"));
}

// A VIP press with the VIP dock taken turns the mode on with no ad; it must not
// carry into the next level, where the first boat tapped would fly for free.
TEST_F(LevelEnd, TheVipModeEndsWithItsLevelAndNeverReachesTheNext) {
  Open();
  game->main.vip->_vipSlot->IsFullSlot = true;
  game->main.vip->OpenVipSlot();
  ASSERT_TRUE(assets->openVipSlot.IsVipSlot);
  const LevelController* before = &game->Level();
  game->Level().RetryLevel();
  for (int i = 0; i < 1200 && (&game->Level() == before || game->Level().TimeDuration() <= 0); ++i)
    game->Frame();
  ASSERT_NE(&game->Level(), before);
  EXPECT_FALSE(assets->openVipSlot.IsVipSlot);
  BoatBehaviour& boat = BoatNamed("Boat_4_Seat_1");
  TapOn(boat);
  EXPECT_TRUE(boat.IsMovingToDestination()) << "sailed, not lifted";
  EXPECT_EQ(game->main.vip->BoosterCount, 0);
  EXPECT_FALSE(game->main.vip->_vipSlot->IsFullSlot);
}

}  // namespace
}  // namespace play
