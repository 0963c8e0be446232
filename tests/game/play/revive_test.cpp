// Running out of space: the revive offered through an extra dock, declined or
// taken; the extra docks opened by a tap; the loss.

#include "GameController.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/SO/SlotSO.h"
#include "PickupPoint/UnlockSlot.h"
#include "UI/LevelPopups.h"
#include "UI/UIShowSlotPopup.h"
#include "engine/game_object.h"
#include "play_fixture.h"

namespace play {
namespace {

class Revive : public PlayFixture {
 protected:
  void SetUp() override {
    game = std::make_unique<Game>(*assets, *content);
    game->Open(2);
  }
  void TearDown() override { game.reset(); }

  // Every ordinary dock holds a docked boat; `otherColour`: none of the head's colour.
  void FillFreeDocks(bool otherColour = true) {
    TargetColorSO* head = game->main.level.queue->ListNpc.front()->ColorSO;
    TargetColorSO* other = nullptr;
    for (TargetColorSO* c : assets->colorsInPlay)
      if (c != head) other = c;
    for (const DockNode& d : game->main.level.docks) {
      if (d.slot->TypeOfSlot != ETypeOfSlot::Free) continue;
      d.slot->IsFullSlot = true;
      d.slot->IsDocked = true;
      d.dock->Color = otherColour ? other : head;
    }
  }
  UnlockSlot& Extra(size_t i) { return *game->main.extraDocks.at(i); }
  LevelPopups& Popups() { return *game->main.popups; }

  std::unique_ptr<Game> game;
};

struct Offers {
  explicit Offers(ShowPopupEventSO& channel) : channel(channel) {
    channel.OnEventRaised.Add(engine::ListenerKey::Of(this, 0),
                              [this](UnlockSlot* slot) { slots.push_back(slot); });
  }
  ~Offers() { channel.OnEventRaised.Remove(engine::ListenerKey::Of(this, 0)); }
  ShowPopupEventSO& channel;
  std::vector<UnlockSlot*> slots;
};

TEST_F(Revive, TwoOutOfSpaceRaisesInAFrameOfferTheFirstLockedDockTwiceWithOneSound) {
  ASSERT_EQ(game->main.extraDocks.size(), 2u);
  Offers offers(assets->channels.offerRevive);
  assets->channels.outOfSpace.RaiseEvent();
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_EQ(offers.slots.size(), 2u);
  EXPECT_EQ(offers.slots[0], &Extra(0));
  EXPECT_EQ(offers.slots[1], &Extra(0));
  EXPECT_TRUE(Extra(0).IsRevive);
  EXPECT_EQ(game->Played("Sfx_Revive"), 1);
  EXPECT_STREQ(game->Level().Status(), "revive");
  game->Run(2.1);
  assets->channels.outOfSpace.RaiseEvent();
  EXPECT_EQ(game->Played("Sfx_Revive"), 2) << "the guard lifts after two seconds";
}

TEST_F(Revive, TheAddSlotPopupCancelledWithFourFullDocksLetsPlayGoOn) {
  FillFreeDocks();
  Raises lost(assets->channels.levelLost);
  Extra(0).OpenSlot();
  ASSERT_TRUE(Popups().IsShown("slot"));
  ASSERT_TRUE(Popups().Press("cancel"));
  EXPECT_FALSE(Popups().IsShown("slot"));
  EXPECT_EQ(lost(), 0);
  EXPECT_STREQ(game->Level().Status(), "playing");
  EXPECT_FALSE(game->Level().IsFinishLevel());
}

TEST_F(Revive, ADeclinedReviveLosesOnlyWhenTheBoardIsReallyOutOfSpace) {
  Raises lost(assets->channels.levelLost);
  // One ordinary dock still empty: nothing happens.
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_TRUE(Popups().Press("cancel"));
  EXPECT_EQ(lost(), 0);
  // Every dock holds the head's colour: the head boards, no loss.
  FillFreeDocks(false);
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_TRUE(Popups().Press("cancel"));
  EXPECT_EQ(lost(), 0);
  // Out of space: the level is lost, reported in the Part's order.
  FillFreeDocks(true);
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_TRUE(Popups().Press("cancel"));
  EXPECT_EQ(lost(), 1);
  EXPECT_STREQ(game->Level().Status(), "lost");
  EXPECT_TRUE(Popups().IsShown("out_of_space"));
  const auto& sent = game->Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2].name, "level failed");
  EXPECT_EQ(sent.back().name, "LEVEL_LENGTH");
  EXPECT_EQ(sent.back().fields[2].second, "OUT_OF_SPACE");
  EXPECT_EQ(game->Played("Sfx_Popup_Fail"), 1);
}

TEST_F(Revive, ATakenReviveOpensTheDockAndCountsAsARevive) {
  FillFreeDocks();
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_TRUE(Popups().Press("watch"));
  game->AfterAd();
  EXPECT_FALSE(Popups().IsShown("slot"));
  EXPECT_EQ(Extra(0).Slot->TypeOfSlot, ETypeOfSlot::Free);
  EXPECT_EQ(Extra(0).ReviveCount, 1);
  EXPECT_EQ(Extra(0).AdSlotCount, 0);
  EXPECT_EQ(game->Level().AddSlotCount(true), 1);
  EXPECT_EQ(game->Sent("level revive"), 1);
  EXPECT_EQ(game->Sent("reward ad completed"), 1);
  EXPECT_STREQ(game->Level().Status(), "playing");

  // The next out-of-space offers the second dock; after that the level is lost.
  Offers offers(assets->channels.offerRevive);
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_EQ(offers.slots.size(), 1u);
  EXPECT_EQ(offers.slots[0], &Extra(1));
  ASSERT_TRUE(Popups().Press("watch"));
  game->AfterAd();
  Raises lost(assets->channels.levelLost);
  assets->channels.outOfSpace.RaiseEvent();
  assets->channels.outOfSpace.RaiseEvent();
  EXPECT_EQ(lost(), 1) << "lost once, however often the check fires";
  EXPECT_EQ(game->Sent("level failed"), 1);
}

TEST_F(Revive, AnAdNotRewardedOrNotReadyLeavesTheSlotPopupOpen) {
  // The first rewarded load fails (the next is tried 2 s later), and the viewer closes
  // the ad before its reward.
  game.reset();  // one run at a time: its services are the run's only ones
  game = std::make_unique<Game>(*assets, *content, 3, AdPlan{"close", "1"});
  game->Open(2);
  Extra(0).OpenSlot();
  ASSERT_FALSE(game->Ads().IsRewardAdAvailable());
  ASSERT_TRUE(Popups().Press("watch"));
  game->Frame();
  EXPECT_TRUE(Popups().IsShown("slot"));
  EXPECT_EQ(game->Sent("reward ad failed"), 0);
  game->Run(2.5);
  ASSERT_TRUE(game->Ads().IsRewardAdAvailable());
  ASSERT_TRUE(Popups().Press("watch"));
  game->AfterAd();
  EXPECT_TRUE(Popups().IsShown("slot"));
  EXPECT_EQ(game->Sent("reward ad failed"), 1);
  EXPECT_EQ(Extra(0).Slot->TypeOfSlot, ETypeOfSlot::Ads);
}

TEST_F(Revive, ATappedDockCountsAsAnAddSlotUnlessItWasOfferedAsARevive) {
  Extra(0).OpenSlot();
  ASSERT_TRUE(Popups().Press("watch"));
  game->AfterAd();
  EXPECT_EQ(Extra(0).AdSlotCount, 1);
  EXPECT_EQ(Extra(0).Slot->TypeOfSlot, ETypeOfSlot::Free);
  EXPECT_EQ(game->Sent("REWARD_ADS"), 1);
  const SentEvent* booster = nullptr;
  for (const SentEvent& e : game->Sent())
    if (e.name == "BOOSTER") booster = &e;
  ASSERT_NE(booster, nullptr);
  ASSERT_FALSE(booster->fields.empty());
  EXPECT_EQ(booster->fields[0].second, "ADD_SLOT");
  EXPECT_EQ(game->Played("Sfx_Revived_Ads"), 1);

  // Offered as a revive and declined, then tapped and watched: a revive.
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_TRUE(Popups().Press("cancel"));
  Extra(1).OpenSlot();
  ASSERT_TRUE(Popups().Press("watch"));
  game->AfterAd();
  EXPECT_EQ(Extra(1).ReviveCount, 1);
  EXPECT_EQ(Extra(1).AdSlotCount, 0);
  // An open dock tapped again offers nothing: no popup, no ad, no second opening.
  const int asked = game->RewardedRequested();
  Extra(0).OpenSlot();
  EXPECT_FALSE(Popups().IsShown("slot"));
  EXPECT_FALSE(Popups().Press("watch"));
  game->AfterAd();
  EXPECT_EQ(game->RewardedRequested(), asked);
  EXPECT_EQ(Extra(0).AdSlotCount, 1);
}

// A tap's popup and the revive's may offer one dock together: the second reward
// finds it open and counts nothing.
TEST_F(Revive, TwoPopupsOfferingOneDockOpenItOnce) {
  FillFreeDocks();
  Extra(0).OpenSlot();
  assets->channels.outOfSpace.RaiseEvent();
  ASSERT_EQ(game->main.screens.revive->Slot(), &Extra(0));
  game->main.screens.revive->OnClicked();
  game->AfterAd();
  ASSERT_EQ(Extra(0).Slot->TypeOfSlot, ETypeOfSlot::Free);
  ASSERT_TRUE(game->main.screens.extraDock->_obj->ActiveInHierarchy());
  const int asked = game->RewardedRequested();
  game->main.screens.extraDock->OnClicked();
  game->AfterAd();
  EXPECT_EQ(game->RewardedRequested(), asked) << "nothing left to buy: no ad";
  EXPECT_FALSE(game->main.screens.extraDock->_obj->ActiveInHierarchy());
  EXPECT_EQ(Extra(0).ReviveCount + Extra(0).AdSlotCount, 1);
  EXPECT_EQ(game->Sent("level revive"), 1);
}

}  // namespace
}  // namespace play
