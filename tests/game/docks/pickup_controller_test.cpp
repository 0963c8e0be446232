// The dock area: which dock a passenger goes to (boarding docks first, then list
// order, never a full boat), OnStuck once per dock passed over, the game-over
// check a frame later and its three conditions, the volume switched off while a
// boat settles and the head passenger offered again after it.

#include "docks_fixture.h"
#include "engine/tween/tween_system.h"

namespace {

using docks::Vec3;

enum class State { Empty, SailingIn, Docked, Boarding, BoardingFull, Full, Leaving };

struct DockSpec {
  State state;
  EColorTarget color = EColorTarget::Pink;
  ETypeOfSlot kind = ETypeOfSlot::Free;
};

class DockArea : public docks::Board {
 protected:
  // Docks in a row, each brought into `state` as the game gets there: a boat
  // departs for it, enters it and settles; boarding docks have taken one
  // passenger; full ones have no seat left; leaving ones have filled a frame ago.
  PickupController& Build(const std::vector<DockSpec>& specs) {
    std::vector<BoatPickupPoint*> list;
    for (size_t i = 0; i < specs.size(); ++i)
      list.push_back(&Dock("Dock_" + std::to_string(i), Vec3(3.f * i, 0.f, 0.f), specs[i].kind));
    PickupController& area = Area(list);
    area.OnStuck.Add(engine::ListenerKey::Of(this, 2), [this] { ++stuck; });
    area.OnMoveForward.Add(engine::ListenerKey::Of(this, 3),
                           [this](NpcConfiguration* npc) { moved.push_back(npc); });
    Frames(1);
    struct Docked {
      BoatPickupPoint* dock;
      BoatConfiguration* boat;
      State state;
    };
    std::vector<Docked> docked;
    for (size_t i = 0; i < specs.size(); ++i) {
      const DockSpec& spec = specs[i];
      BoatPickupPoint& dock = *list[i];
      if (spec.state == State::Empty) continue;
      dock.SlotSO->IsFullSlot = true;
      if (spec.state == State::SailingIn) continue;
      BoatConfiguration& boat =
          Boat("Boat_" + std::to_string(i), 4, Color(spec.color), Vec3(3.f * i, 0.f, 20.f));
      boats.push_back(&boat);
      docked.push_back({&dock, &boat, spec.state});
    }
    Frames(1);
    for (const Docked& d : docked)
      d.dock->HandleBoatEntry(*d.boat->Owner().GetComponent<engine::Collider>());
    RunFor(0.6);  // every boat has settled
    bool leaving = false;
    for (auto [dock, boat, state] : docked) {
      if (state == State::Boarding || state == State::BoardingFull)
        dock->MoveNpcToBoat(&Npc(boat->Color));
      if (state == State::Full || state == State::BoardingFull)
        boat->CurrentSlot = boat->SeatCount();
      if (state == State::Leaving) {
        for (int s = 0; s < boat->SeatCount(); ++s) dock->MoveNpcToBoat(&Npc(boat->Color));
        leaving = true;
      }
    }
    if (leaving) Frames(1);
    stuck = 0;
    lost = 0;
    moved.clear();
    spawn.MaxNPC = 10;
    return area;
  }

  // A passenger of `color` walks into the dock area's volume.
  NpcConfiguration& Arrive(PickupController& area, EColorTarget color) {
    NpcConfiguration& npc = Npc(Color(color), Vec3(0.f, 0.f, 60.f));
    Frames(1);
    npc.GetTransform().SetPosition(area.GetTransform().Position());
    return npc;
  }

  int stuck = 0;
  std::vector<NpcConfiguration*> moved;
  std::vector<BoatConfiguration*> boats;
};

struct DispatchCase {
  const char* name;
  std::vector<DockSpec> docks;
  EColorTarget passenger;
  int receiver;  // -1: no dock takes it
  int stuck;
  int lost;  // out-of-space raises one frame after the dispatch
};

class Dispatch : public DockArea, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, APassengerGoesToTheFirstFittingDockBoardingDocksFirst) {
  const DispatchCase& c = GetParam();
  PickupController& area = Build(c.docks);
  std::vector<int> takenWhenMoved;
  area.OnMoveForward.Add(engine::ListenerKey::Of(this, 4), [&](NpcConfiguration*) {
    for (BoatConfiguration* boat : boats) takenWhenMoved.push_back(boat->CurrentSlot);
  });
  std::vector<int> takenBefore;
  for (BoatConfiguration* boat : boats) takenBefore.push_back(boat->CurrentSlot);

  NpcConfiguration& npc = Arrive(area, c.passenger);
  Frames(1);  // reported in the volume

  EXPECT_EQ(stuck, c.stuck);
  for (int i = 0; i < static_cast<int>(c.docks.size()); ++i) {
    const auto& boarded = area._pickupPoints[static_cast<size_t>(i)]->BoardedNpcs();
    const bool got = std::find(boarded.begin(), boarded.end(), &npc) != boarded.end();
    EXPECT_EQ(got, i == c.receiver) << "dock " << i;
  }
  if (c.receiver >= 0) {
    EXPECT_EQ(moved, std::vector<NpcConfiguration*>{&npc});
    // The queue hears of it before the boat seats the passenger.
    EXPECT_EQ(takenWhenMoved, takenBefore);
    EXPECT_EQ(spawn.MaxNPC, 9);
    EXPECT_EQ(area._waitingAmount->text, "9");
  } else {
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(spawn.MaxNPC, 10);
  }
  EXPECT_EQ(lost, 0) << "the checks wait a frame";
  Frames(1);
  EXPECT_EQ(lost, c.lost);
  Frames(3);
  EXPECT_EQ(lost, c.lost) << "each check raises once";
}

using S = State;
using C = EColorTarget;
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    ::testing::Values(
        DispatchCase{"BoardingDockFirst",
                     {{S::Boarding, C::Red}, {S::Docked, C::Blue}, {S::Docked, C::Red}},
                     C::Red,
                     0,
                     0,
                     0},
        DispatchCase{"BoardingDockBeatsListOrder",
                     {{S::Docked, C::Red}, {S::Docked, C::Blue}, {S::Boarding, C::Red}},
                     C::Red,
                     2,
                     0,
                     0},
        DispatchCase{"StuckOncePerDockPassed",
                     {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Docked, C::Red}},
                     C::Red,
                     2,
                     2,
                     0},
        DispatchCase{"NoDockFits",
                     {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Docked, C::Yellow}},
                     C::Red,
                     -1,
                     3,
                     3},
        DispatchCase{"FullBoatRefused", {{S::Full, C::Red}, {S::Docked, C::Red}}, C::Red, 1, 1, 0},
        DispatchCase{"FullBoardingBoatRefused",
                     {{S::BoardingFull, C::Red}, {S::Docked, C::Red}},
                     C::Red,
                     1,
                     1,
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverCase {
  const char* name;
  std::vector<DockSpec> docks;
  bool outOfSpace;
};

class GameOver : public DockArea, public ::testing::WithParamInterface<OverCase> {};

TEST_P(GameOver, OutOfSpaceOnlyWhenEveryOrdinaryDockHoldsADockedBoatOfAnotherColour) {
  const OverCase& c = GetParam();
  PickupController& area = Build(c.docks);
  Arrive(area, C::Red);
  Frames(1);  // reported: dispatched, or stuck with its checks started
  EXPECT_EQ(area.CurrentColor(), Color(C::Red));
  EXPECT_EQ(lost, 0);
  Frames(1);
  EXPECT_EQ(lost > 0, c.outOfSpace);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameOver,
    ::testing::Values(
        OverCase{"AllDockedOtherColours",
                 {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Docked, C::Yellow}},
                 true},
        OverCase{"LeavingBoatKeepsTheLevelAlive",
                 {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Leaving, C::Yellow}},
                 false},
        OverCase{"BoatSailingInKeepsTheLevelAlive",
                 {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::SailingIn}},
                 false},
        OverCase{"EmptyDockKeepsTheLevelAlive",
                 {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Empty}},
                 false},
        OverCase{"LockedAndVipDocksDoNotCount",
                 {{S::Docked, C::Blue},
                  {S::Empty, C::Pink, ETypeOfSlot::Ads},
                  {S::Docked, C::Green},
                  {S::Empty, C::Pink, ETypeOfSlot::Vip}},
                 true},
        OverCase{
            "LeavingVipBoatHoldsNothingOff",
            {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Leaving, C::Red, ETypeOfSlot::Vip}},
            true},
        OverCase{"NoOrdinaryDockAtAll",
                 {{S::Empty, C::Pink, ETypeOfSlot::Ads}, {S::Empty, C::Pink, ETypeOfSlot::Vip}},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// A loss that the boat already flying to the VIP dock would undo is no loss: the
// check waits for it, and the one its entry starts (before it settles) sees it in.
TEST_F(DockArea, ABoatOnItsWayToTheVipDockHoldsTheLossOffAndTakesTheHead) {
  PickupController& area = Build(
      {{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::SailingIn, C::Pink, ETypeOfSlot::Vip}});
  NpcConfiguration& head = Arrive(area, C::Red);
  Frames(2);
  EXPECT_GT(stuck, 0);
  EXPECT_EQ(lost, 0) << "the VIP boat is on its way";
  BoatPickupPoint& vip = *area._pickupPoints[2];
  BoatConfiguration& boat = Boat("Boat_Vip", 4, Color(C::Red), Vec3(6.f, 0.f, 20.f));
  vip.HandleBoatEntry(*boat.Owner().GetComponent<engine::Collider>());
  Frames(2);
  EXPECT_EQ(lost, 0) << "in, with seats for the head";
  RunFor(0.6);
  EXPECT_EQ(lost, 0);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], &head);
}

TEST_F(DockArea, NoOrdinaryDockRaisesOnceForEveryDockPassedOver) {
  PickupController& area =
      Build({{S::Empty, C::Pink, ETypeOfSlot::Ads}, {S::Empty, C::Pink, ETypeOfSlot::Vip}});
  Arrive(area, C::Red);
  Frames(2);
  EXPECT_EQ(stuck, 2);
  EXPECT_EQ(lost, 2);
}

TEST_F(DockArea, ABoatEnteringTheLastDockRaisesBeforeItSettlesAndTheHeadIsOfferedAgain) {
  PickupController& area = Build({{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Empty}});
  NpcConfiguration& head = Arrive(area, C::Red);
  Frames(2);
  EXPECT_EQ(stuck, 3);
  EXPECT_EQ(lost, 0) << "the last dock is free";

  BoatPickupPoint& last = *area._pickupPoints[2];
  last.SlotSO->IsFullSlot = true;  // a yellow boat departs for it ...
  BoatConfiguration& yellow = Boat("Yellow", 4, Color(C::Yellow), Vec3(6.f, 0.f, 20.f));
  Frames(1);
  yellow.GetTransform().SetPosition(last.GetTransform().Position());  // ... and enters
  Frames(1);
  EXPECT_FALSE(area._boxCollider->Enabled()) << "no dispatch while the boat settles";
  EXPECT_EQ(lost, 0);
  Frames(1);
  EXPECT_EQ(lost, 1) << "one frame after the boat entered";

  // The yellow boat has settled: the volume is back and reports the head again.
  RunFor(0.6);
  EXPECT_TRUE(area._boxCollider->Enabled());
  EXPECT_EQ(stuck, 6);
  EXPECT_EQ(lost, 1 + 1 + 3);  // the settle check and the three of the second offer
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(area.CurrentNpc(), &head);
}

TEST_F(DockArea, AFreedDockTakesTheWaitingHeadOnceItsNewBoatSettles) {
  PickupController& area =
      Build({{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Leaving, C::Yellow}});
  NpcConfiguration& head = Arrive(area, C::Red);
  RunFor(0.6);  // the yellow boat is gone from its dock
  BoatPickupPoint& third = *area._pickupPoints[2];
  ASSERT_FALSE(third.SlotSO->IsFullSlot);
  EXPECT_EQ(lost, 0);

  third.SlotSO->IsFullSlot = true;
  BoatConfiguration& red = Boat("Red", 4, Color(C::Red), Vec3(6.f, 0.f, 20.f));
  Frames(1);
  red.GetTransform().SetPosition(third.GetTransform().Position());
  RunFor(0.6);
  EXPECT_EQ(moved, std::vector<NpcConfiguration*>{&head});
  EXPECT_EQ(red.CurrentSlot, 1);
  EXPECT_EQ(lost, 0);
}

// The game-over check tests whoever stands at the head when it runs: nobody
// before the first passenger has walked in or after the head has been sent, and
// the head in the colour it wears now, after a shuffle has recoloured it.
TEST_F(DockArea, TheGameOverCheckTestsThePassengerAtTheHeadNow) {
  PickupController& area =
      Build({{S::Docked, C::Blue}, {S::Docked, C::Green}, {S::Docked, C::Yellow}});
  area.EnableTrigger(true);  // a boat settles before anyone has reached the head
  Frames(2);
  EXPECT_EQ(lost, 0) << "nobody at the head";

  NpcConfiguration& head = Arrive(area, C::Red);
  Frames(2);
  EXPECT_EQ(lost, 3) << "a red head and no red boat";

  lost = 0;
  head.ChangeColor(Color(C::Blue));  // the shuffle recolours it while the volume is off
  area._boxCollider->SetEnabled(false);
  area.EnableTrigger(false);  // a check started in that window
  Frames(2);
  EXPECT_EQ(lost, 0) << "the head is blue now and a blue boat is docked";
}

TEST_F(DockArea, AfterTheHeadIsSentNobodyIsAtTheHeadUntilTheNextArrives) {
  PickupController& area =
      Build({{S::Docked, C::Red}, {S::Docked, C::Green}, {S::Docked, C::Yellow}});
  NpcConfiguration& sent = Arrive(area, C::Red);
  Frames(2);
  ASSERT_EQ(moved, std::vector<NpcConfiguration*>{&sent});
  // The red boat has filled and a blue one has docked in its place while the
  // next passenger is still walking up: no red passenger is failed by it.
  area._pickupPoints[0]->Color = Color(C::Blue);
  area.EnableTrigger(false);
  Frames(2);
  EXPECT_EQ(lost, 0);
}

// A passenger who has boarded can still stand in the volume when it is switched
// off and on (one boat docking while another settles): it is not sent again.
TEST_F(DockArea, APassengerIsSentOnceThoughTheVolumeReportsItAgain) {
  PickupController& area = Build({{S::Docked, C::Red}, {S::Docked, C::Red}});
  NpcConfiguration& npc = Arrive(area, C::Red);
  Frames(1);
  ASSERT_EQ(moved.size(), 1u);
  engine::Tweens(world).KillAll(npc.Owner());  // still standing in the volume
  npc.GetTransform().SetPosition(area.GetTransform().Position());
  area._boxCollider->SetEnabled(false);
  Frames(1);
  area._boxCollider->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(spawn.MaxNPC, 9);
  EXPECT_EQ(boats[0]->CurrentSlot + boats[1]->CurrentSlot, 1);
  EXPECT_EQ(stuck, 0);
}

struct Stranger {
  const char* tag;
  bool withPassenger;
};

class Strangers : public DockArea, public ::testing::WithParamInterface<Stranger> {};

TEST_P(Strangers, OnlyPassengersTaggedNpcAreHandled) {
  PickupController& area = Build({{S::Docked, C::Red}});
  engine::GameObject& object = Node("Stranger", Vec3(0.f, 0.f, 60.f));
  object.SetTag(GetParam().tag);
  object.AddComponent<engine::SphereCollider>(0.2f);
  if (GetParam().withPassenger) object.AddComponent<NpcConfiguration>().ChangeColor(Color(C::Red));
  Frames(1);
  object.GetTransform().SetPosition(area.GetTransform().Position());
  Frames(3);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(stuck, 0);
  EXPECT_EQ(area.CurrentNpc(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Strangers,
                         ::testing::Values(Stranger{"Boat", true}, Stranger{"Untagged", true},
                                           Stranger{"NPC", false}));

TEST_F(DockArea, DestinationsAreRebuiltInDockOrder) {
  BoatPickupPoint& first = Dock("First", Vec3(4.f, 0.f, 0.f));
  BoatPickupPoint& second = Dock("Second", Vec3(-2.f, 0.f, 0.f), ETypeOfSlot::Ads);
  PickupController& area = Area({&first, &second});
  SlotSO stale;
  checkPoints.AddDestination(Vec3(9.f), Vec3(9.f), &stale, true);
  area.GetDestination();
  ASSERT_EQ(checkPoints.Destinations.size(), 2u);
  const BoatPickupPoint* docksInOrder[] = {&first, &second};
  for (size_t i = 0; i < 2; ++i) {
    const Destination& d = checkPoints.Destinations[i];
    EXPECT_EQ(d.DestinationPosition, docksInOrder[i]->RotateLocation->Position());
    EXPECT_EQ(d.RotatePoint, docksInOrder[i]->DockTransform->Position());
    EXPECT_EQ(d.PickupPoint, docksInOrder[i]->SlotSO);
    EXPECT_FALSE(d.IsLocked);
  }
}

}  // namespace
