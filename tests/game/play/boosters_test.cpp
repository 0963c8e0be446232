// The sort booster's swaps and cap, and the VIP slot booster's arc and choice.

#include <algorithm>
#include <deque>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Booster/SO/OpenVipSlotSO.h"
#include "Boat/Booster/VipSlotBooster.h"
#include "Configuration/SO/TargetColorSO.h"
#include "Control/ClickDetector.h"
#include "GameController.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/physics/collider.h"
#include "engine/physics/query.h"
#include "engine/transform.h"
#include "play_fixture.h"
#include "sdk/analytics/analytics_sdk.h"

namespace play {
namespace {

// A queue and docks in a bare world: boats docked by hand with the seats free
// that a case needs.
class SortBoard : public ::testing::Test {
 protected:
  SortBoard() {
    for (int i = 0; i < 5; ++i) colours.emplace_back().name = std::string(1, char('A' + i));
    engine::GameObject& object = world.CreateObject("GameController");
    queue = &object.AddComponent<GameController>();
    queue->_showMessageEvent = &message;
  }
  // The run's services, the ad mediation ready with a rewarded ad.
  void StartServices() {
    app::BuildRunServices(world, RunSettings(), DOCKSIDE_CONTENT_DIR, {});
    events.emplace(world);
    for (int i = 0; i < 120 && !AdsReady(world); ++i) world.Frame(1.0 / 60);
    ASSERT_TRUE(AdsReady(world));
  }
  // Unchecked index: 'A' is 0 and 'E' is 4, the five colours the constructor makes, so a case must
  // stay within those letters.
  TargetColorSO* C(char name) { return &colours[static_cast<size_t>(name - 'A')]; }
  void Queue(const std::string& colourNames) {
    for (char c : colourNames) {
      auto& npc = world.CreateObject("Npc").AddComponent<NpcConfiguration>();
      npc.ChangeColor(C(c));
      queue->ListNpc.push_back(&npc);
    }
  }
  std::string QueueText() const {
    std::string out;
    for (NpcConfiguration* npc : queue->ListNpc) out += npc->ColorSO->name;
    return out;
  }
  // A dock; with `seats` > 0 a boat of that colour sits in it with that many free.
  BoatPickupPoint& Dock(char colour, int seats, bool docked = true) {
    // The slot lives in a deque because the dock keeps its address; a vector could move it when
    // the next dock is added.
    SlotSO& slot = slots.emplace_back();
    auto& dock = world.CreateObject("Dock").AddComponent<BoatPickupPoint>();
    dock.SlotSO = &slot;
    if (seats > 0) {
      engine::GameObject& boat = world.CreateObject("Boat");
      boat.SetTag("Boat");
      auto& config = boat.AddComponent<BoatConfiguration>();
      for (int i = 0; i < seats; ++i)
        config.Seats.push_back(&world.CreateObject("Seat", &boat.GetTransform()).GetTransform());
      config.Color = C(colour);
      boat.AddComponent<BoatBehaviour>();
      auto& collider = boat.AddComponent<engine::BoxCollider>(engine::Vec3(1.f));
      // The entry is called by hand instead of waiting for a collision. Both flags are set after
      // it, so the case's `docked` decides whether the slot counts as docked, whatever the call
      // left there.
      dock.HandleBoatEntry(collider);
      slot.IsFullSlot = true;
      slot.IsDocked = docked;
    }
    // Docks are listed in the order a case creates them, and the expected strings below depend on
    // that order: the first taken dock gets the head places.
    queue->_pickupPoints.push_back(&dock);
    return dock;
  }

  engine::LogCapture logs;
  std::deque<TargetColorSO> colours;
  std::deque<SlotSO> slots;
  ShowMessageEventSO message;
  std::optional<EventLog> events;  // outlives the world
  engine::World world;
  GameController* queue = nullptr;
};

TEST_F(SortBoard, TwoBoatsOfFourAndThreeSeatsTakeTheFiveHeadPlaces) {
  Queue("EDDDD");
  Dock('A', 0);  // an empty dock is passed over
  Dock('D', 4);
  Dock('E', 3);
  // The limit is the smaller of 10 and the 4 + 3 free seats. One trade is enough: the E at place 0
  // changes with the D at place 4, and places 1 to 3 already hold D.
  queue->Sort(10);
  // Cap 7: dock D fills places 0-3; dock E gets place 4, then the queue ends.
  EXPECT_EQ(QueueText(), "DDDDE");
  EXPECT_EQ(queue->BoosterCount, 1);
}

TEST_F(SortBoard, ThreeBoatsOfEightSeatsAreCappedAtTenInsideTheSecondBoat) {
  // 30 passengers: ten of each of three colours, the docks' colours last.
  Queue("ABABABABABABABABABABCCCCCCCCCC");
  Dock('C', 8);
  Dock('B', 8);
  Dock('A', 8);
  // Eight is under the cap, so the second dock is begun and filled to its last seat; at 16 the cap
  // is passed and the third dock gets nothing.
  queue->Sort(10);
  // The expected text follows when partners come from the tail. Places 0-7 trade with places 29
  // down to 22, which then alternate B and A. The A's at 8, 10, 12 and 14 trade with the B's at
  // 28, 26, 24 and 22, so 22-29 end as eight A's, and 16-21 keep ABABCC.
  const std::string q = QueueText();
  // Places 0-7 for C, 8-15 for B (past the cap of 10), none for A: place 16 and on
  // hold what the swaps left there.
  EXPECT_EQ(q, "CCCCCCCCBBBBBBBBABABCCAAAAAAAA");
  EXPECT_EQ(std::count(q.begin(), q.end(), 'A'), 10) << "colours only change places";
  EXPECT_EQ(std::count(q.begin(), q.end(), 'B'), 10);
}

TEST_F(SortBoard, ColoursAlreadyNearerTheHeadStayAndABoatStillSailingSortsNothing) {
  Queue("DABC");
  Dock('D', 3);
  // Three seats limit the sort to places 0-2. Place 0 already holds the only D, and places 1 and 2
  // find none to trade with.
  queue->Sort(10);
  EXPECT_EQ(QueueText(), "DABC") << "no D after place 0: the others keep their colours";
}

TEST_F(SortBoard, ASortWhileTheBoatSailsInIsCountedAndRecoloursNothing) {
  Queue("ABAB");
  // The slot is taken but not docked. Were its four seats counted, the B's would move ahead of the
  // A's; only the use counter goes up.
  Dock('B', 4, /*docked=*/false);
  queue->Sort(10);
  EXPECT_EQ(QueueText(), "ABAB");
  EXPECT_EQ(queue->BoosterCount, 1);
}

TEST_F(SortBoard, TheButtonWithNoDockTakenSaysSoAndAsksForNoAd) {
  StartServices();
  KX::Ad::ApplovinMaxController& ads = *KX::Ad::ApplovinMaxController::Instance();
  Queue("AB");
  Dock('A', 0);
  std::vector<std::pair<std::string, bool>> shown;
  message.OnEventRaised.Add(engine::ListenerKey::Of(this, 0),
                            [&](const std::string& text, bool loop) {
                              shown.push_back({text, loop});
                            });
  // The only dock is empty, so the press ends with the message and reaches neither the ad request
  // nor the counter.
  queue->SortBooster();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "There's no boat to sort");
  EXPECT_FALSE(shown[0].second);
  EXPECT_EQ(ads.Requests().rewarded, 0);
  EXPECT_EQ(queue->BoosterCount, 0);

  Dock('B', 2);
  queue->SortBooster();
  EXPECT_EQ(ads.Requests().rewarded, 1);
  // The ad runs for a tenth of a second, so 30 frames, half a second, leave room for it to show,
  // pay its reward and start the sort.
  for (int i = 0; i < 30 && queue->BoosterCount == 0; ++i) world.Frame(1.0 / 60);
  EXPECT_EQ(queue->BoosterCount, 1);
  const std::vector<SentEvent>& sent = events->Gameplay();
  // Exactly three also shows that the refused first press reported nothing, since the log has been
  // running since StartServices().
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].name, "BOOSTER");
  EXPECT_EQ(sent[0].fields[0].second, "BOOSTER_SORT");
  EXPECT_EQ(sent[1].name, "booster active");
  EXPECT_EQ(sent[2].name, "reward ad completed");
  message.OnEventRaised.Remove(engine::ListenerKey::Of(this, 0));
}

TEST(VipArc, RunsThroughTheMidpointAtTheArcsHeight) {
  engine::World world;
  auto& booster = world.CreateObject("Vip").AddComponent<VipSlotBooster>();
  engine::GameObject& first = world.CreateObject("First");
  first.GetTransform().SetPosition({0, 2, 8});
  booster._firstPoint = &first.GetTransform();
  booster._getHeight = 6;
  engine::GameObject& boat = world.CreateObject("Boat");
  boat.GetTransform().SetPosition({4, 2, 0});
  // Start (4, 2, 0) and end (0, 2, 8) average to x 2 and z 4. The middle's y is the height itself,
  // 6, not 6 added to the ends' 2, which would give 8.
  const auto path = booster.GetPath(boat.GetTransform());
  const engine::Vec3 expected[] = {{4, 2, 0}, {2, 6, 4}, {0, 2, 8}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(path[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(path[i].y, expected[i].y);
    EXPECT_FLOAT_EQ(path[i].z, expected[i].z);
  }
}

class Vip : public PlayFixture {
 protected:
  void SetUp() override {
    UseBoard(
        Board({Boat("Boat_4_Seat_1", -2, 1, "Group_1"), Boat("Boat_4_Seat_2", 2, 1, "Group_2")}));
    game = std::make_unique<Game>(*assets, *content);
    game->Open(2);
  }
  void TearDown() override { game.reset(); }
  BoatBehaviour& BoatNamed(const std::string& name) { return game->BoatNamed(name); }
  void TapOn(BoatBehaviour& boat) {
    engine::CastHit hit;
    hit.point = boat.GetTransform().Position();
    game->main.input->TapObject(&boat.Owner(), hit);
  }
  SlotSO& VipSlot() { return *game->main.vip->_vipSlot; }
  std::unique_ptr<Game> game;
};

TEST_F(Vip, TheNextBoatTappedIsCarriedToTheVipDockWhateverTheAd) {
  game.reset();  // one run at a time: its services are the run's only ones
  game = std::make_unique<Game>(*assets, *content, 3, AdPlan{"close"});
  game->Open(2);
  // The mode is on as soon as the press is made, before the ad has finished. The plan closes the
  // ad before its reward, yet the tap below still uses the mode.
  game->main.vip->OpenVipSlot();
  EXPECT_TRUE(assets->openVipSlot.IsVipSlot);
  game->AfterAd();
  EXPECT_EQ(game->Sent("reward ad failed"), 1);
  EXPECT_EQ(game->Sent("BOOSTER"), 0);
  BoatBehaviour& boat = BoatNamed("Boat_4_Seat_1");
  TapOn(boat);
  EXPECT_FALSE(assets->openVipSlot.IsVipSlot);
  EXPECT_TRUE(VipSlot().IsFullSlot);
  EXPECT_EQ(game->main.vip->BoosterCount, 1);
  EXPECT_FALSE(boat.IsMovingToDestination()) << "carried, not sailed";
  game->Run(3.2);
  const engine::Vec3 berth = game->main.vip->_destination->Position();
  EXPECT_NEAR(boat.GetTransform().Position().x, berth.x, 0.05f);
  EXPECT_NEAR(boat.GetTransform().Position().z, berth.z, 0.05f);
}

TEST_F(Vip, ASailingBoatCannotBeChosenAndTheModeStaysOn) {
  BoatBehaviour& sailing = BoatNamed("Boat_4_Seat_2");
  TapOn(sailing);
  ASSERT_TRUE(sailing.IsMovingToDestination());
  game->main.vip->OpenVipSlot();
  // A refused tap must not spend the mode, or the waiting boat tapped at the end would sail off
  // instead of taking the slot.
  TapOn(sailing);
  EXPECT_TRUE(assets->openVipSlot.IsVipSlot);
  EXPECT_FALSE(VipSlot().IsFullSlot);
  EXPECT_EQ(game->main.vip->BoosterCount, 0);
  EXPECT_TRUE(sailing.IsMovingToDestination());
  // The next waiting boat is taken.
  TapOn(BoatNamed("Boat_4_Seat_1"));
  EXPECT_FALSE(assets->openVipSlot.IsVipSlot);
  EXPECT_TRUE(VipSlot().IsFullSlot);
}

TEST_F(Vip, WithTheVipDockTakenTheNextTapCountsAUseAndMovesNothing) {
  VipSlot().IsFullSlot = true;
  std::vector<std::string> shown;
  assets->channels.showMessage.OnEventRaised.Add(
      engine::ListenerKey::Of(this, 0),
      [&](const std::string& text, bool) { shown.push_back(text); });
  game->main.vip->OpenVipSlot();
  assets->channels.showMessage.OnEventRaised.Remove(engine::ListenerKey::Of(this, 0));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Vip slot already have a boat");
  EXPECT_EQ(game->RewardedRequested(), 0);
  BoatBehaviour& boat = BoatNamed("Boat_4_Seat_1");
  const engine::Vec3 before = boat.GetTransform().Position();
  // The tap is spent on the mode: the counter rises and the mode ends, but the boat neither takes
  // the slot nor sails.
  TapOn(boat);
  EXPECT_EQ(game->main.vip->BoosterCount, 1);
  EXPECT_FALSE(assets->openVipSlot.IsVipSlot);
  game->Run(0.5);
  EXPECT_FLOAT_EQ(boat.GetTransform().Position().z, before.z);
}

}  // namespace
}  // namespace play
