// The passenger queue: fill order from the template and run lengths, the first
// walk along the walkway and the hidden passengers beyond it, moving up, the
// shuffle's recolouring (also with boats still inside a basement, against the
// colour-group manager), re-offering the head, and the idle emoji draws.

#include <algorithm>
#include <map>

#include "Configuration/GroupManager.h"
#include "Configuration/SO/GroupSO.h"
#include "GameController.h"
#include "docks_fixture.h"
#include "engine/tween/tween_system.h"

namespace {

using docks::Vec3;
using C = EColorTarget;

// Drives a GameController through a small docks scene and checks the queue it keeps in ListNpc.
// Make builds the walkway and the wired controller, Template fills the group assets and the spawn
// numbers, and InitialSetup then makes the passengers from both. After that a test either raises
// the area's OnMoveForward and OnStuck itself or lets time pass so that the area acts on the head.
// The controller holds pointers into the fixture (spawn, prefab, boostersUsed), so a value changed
// there after Make still reaches it. Template has to run before InitialSetup, which reads the
// groups and rewrites spawn.MaxNPC.
class Queue : public docks::Board {
 protected:
  // A walkway of `points` points, one unit apart along +Z, ending at `head`; the
  // spawn node off to the side; a dock area (volume at `head` when `dispatching`).
  GameController& Make(int points, bool dispatching = false,
                       const std::vector<BoatPickupPoint*>& docksList = {}) {
    const Vec3 head(0.f, 0.f, 40.f);
    engine::GameObject& path = Node("Path", Vec3(0.f));
    // Neighbouring points are 1.5 apart and the last one is the head: with 15 points, Point_0
    // stands at z = 40 - 1.5 * 14 = 19 and Point_14 at z = 40. The tests rely on this order when
    // they take the last entry of PathArray as the head's place.
    for (int k = 0; k < points; ++k)
      Node("Point_" + std::to_string(k), head - Vec3(0.f, 0.f, 1.5f * (points - 1 - k)),
           &path.GetTransform());
    spawnNode = &Node("Spawn", Vec3(8.f, 0.f, 20.f)).GetTransform();
    // Without `dispatching` the area stands at (100, 100, 100), far from the walkway, so no
    // passenger walks into its volume and the test itself decides when the head leaves.
    area = &Area(docksList, dispatching ? head : Vec3(100.f));
    prefab = NpcTemplate();

    engine::GameObject& object = world.CreateObject("GameController");
    // The object stays inactive until the fields below are filled in, so whatever the controller
    // does on being activated finds its references in place.
    object.SetActive(false);
    auto& queue = object.AddComponent<GameController>();
    queue._pickupController = area;
    queue._pickupPoints = docksList;
    queue._spawnSO = &spawn;
    queue._fistPathParent = &path.GetTransform();
    queue._spawnLocation = spawnNode;
    queue._npcPrefab = &prefab;
    queue._timeDuration = 1.f;
    queue._timeDelayToShowEmoji = 1.f;
    queue._waitingAmount = &object.AddComponent<engine::TextMesh>();
    // The controller and the area share one collider. That is why the shuffle tests can watch
    // area->_boxCollider to see the controller switch it off and on again.
    queue._collider = area->_boxCollider;
    queue._showBoosterEvent = &boostersUsed;
    boostersUsed.OnEventRaised.Add(engine::ListenerKey::Of(this, 9), [this] { ++boosters; });
    object.SetActive(true);
    return queue;
  }

  // Adds one group per pair and raises spawn.MaxNPC by its amount, so the count asked for equals
  // what the groups hold: {Red, 5} and {Blue, 3} give 8. It adds to what is there, so a second
  // call in the same test would extend the template, and a test that wants another count must set
  // MaxNPC after this call.
  GroupTemplateSO& Template(const std::vector<std::pair<C, int>>& groupsList, int min, int max) {
    for (auto [color, amount] : groupsList) {
      GroupSO& group = groups.emplace_back();
      group.name = "Group_" + std::to_string(groups.size());
      group.Color = Color(color);
      group.Amount = amount;
      passengerTemplate.Template.push_back(&group);
      spawn.MaxNPC += amount;
    }
    // Max is exclusive: 2 and 3 make every run 2 long. The cases here that spell out a queue use
    // max = min + 1, which leaves one possible run length and makes the expected order independent
    // of the random seed.
    spawn.Min = min;
    spawn.Max = max;
    return passengerTemplate;
  }

  std::vector<TargetColorSO*> Colours(const GameController& queue) const {
    std::vector<TargetColorSO*> out;
    for (const NpcConfiguration* npc : queue.ListNpc) out.push_back(npc->ColorSO);
    return out;
  }
  // Turns the expected colours into colour assets, so that a comparison with the queue's list is
  // by pointer: a passenger must hold the very asset, not just one of an equal colour.
  std::vector<TargetColorSO*> Colours(const std::vector<C>& list) {
    std::vector<TargetColorSO*> out;
    for (C c : list) out.push_back(Color(c));
    return out;
  }
  static bool Walking(const NpcConfiguration& npc) { return npc._animator->GetBool("IsWalking"); }
  static Vec3 At(const NpcConfiguration& npc) { return npc.GetTransform().Position(); }

  engine::Transform* spawnNode = nullptr;
  PickupController* area = nullptr;
  engine::Template prefab;
  // A deque, because emplace_back leaves references to its existing elements valid; the template
  // keeps raw pointers to these groups while more are added.
  std::deque<GroupSO> groups;
  GroupTemplateSO passengerTemplate;
  ShowBoosterEvent boostersUsed;
  int boosters = 0;
};

// One filling: the groups and run bounds that go in, the queue that must come out and the Amount
// each group is left with. The run that reaches the count ends the filling before it is deducted.
// In RedFiveBlueThree, Red goes 5, 3, 1 and Blue 3, 1, 0; the eighth passenger is Red's last one,
// so Red still reads 1 afterwards.
struct FillCase {
  const char* name;
  std::vector<std::pair<C, int>> groups;
  int min, max;
  std::vector<C> queue;
  std::vector<int> amountsAfter;
};

class Fill : public Queue, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, TheQueueComesInRunsCyclingThroughTheTemplate) {
  const FillCase& c = GetParam();
  GameController& queue = Make(15);
  GroupTemplateSO& t = Template(c.groups, c.min, c.max);
  // Read before InitialSetup, which overwrites spawn.MaxNPC with the number of passengers made.
  const int target = spawn.MaxNPC;
  queue.InitialSetup(&t);

  EXPECT_EQ(Colours(queue), Colours(c.queue));
  for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].Amount, c.amountsAfter[i]);
  for (const NpcConfiguration* npc : queue.ListNpc) {
    EXPECT_EQ(npc->Owner().Name(),
              "Npc Clone " + std::string(ColorTargetName(npc->ColorSO->Color)));
    // No frame has run since InitialSetup, so this sees the passengers before the first walk
    // switches on those that fit on the walkway.
    EXPECT_FALSE(npc->Owner().ActiveSelf()) << "made hidden";
    EXPECT_EQ(npc->_meshRenderer->GetMaterial(), npc->ColorSO->Material);
  }
  const int made = static_cast<int>(c.queue.size());
  EXPECT_EQ(spawn.MaxNPC, made);
  EXPECT_EQ(queue._waitingAmount->text, std::to_string(made));
  // The warning must appear exactly when fewer passengers were made than asked for: 0 of 2 in
  // NoRunCanPlaceAnyone, and in none of the cases that reach their count.
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning) > 0, made < target)
      << "a template that cannot reach the count is reported";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fill,
    ::testing::Values(
        // Every run is 2; the eighth passenger, in the third pass, ends the filling.
        FillCase{"RedFiveBlueThree",
                 {{C::Red, 5}, {C::Blue, 3}},
                 2,
                 3,
                 {C::Red, C::Red, C::Blue, C::Blue, C::Red, C::Red, C::Blue, C::Red},
                 {1, 0}},
        FillCase{"RunsOfOne",
                 {{C::Red, 2}, {C::Blue, 2}},
                 1,
                 2,
                 {C::Red, C::Blue, C::Red, C::Blue},
                 {0, 1}},
        FillCase{"ThreeGroups",
                 {{C::Green, 3}, {C::Red, 1}, {C::Blue, 4}},
                 3,
                 4,
                 {C::Green, C::Green, C::Green, C::Red, C::Blue, C::Blue, C::Blue, C::Blue},
                 {0, 0, 1}},
        // No run can be longer than 0.
        FillCase{"NoRunCanPlaceAnyone", {{C::Red, 2}}, 0, 1, {}, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The count asks for more than the template's groups hold (a group of the level
// is missing from the template): filling ends once the amounts are used up.
TEST_F(Fill, TheSpawnCountAboveTheTemplateIsCappedToWhatWasMade) {
  GameController& queue = Make(5);
  GroupTemplateSO& t = Template({{C::Red, 2}, {C::Blue, 1}}, 1, 2);
  // Set after Template, which has already added 2 + 1 to the count. With runs of one the filling
  // places Red, Blue, Red, and the next pass finds both amounts at 0, so it stops at 3 rather than
  // looping on towards 10.
  spawn.MaxNPC = 10;
  queue.InitialSetup(&t);
  EXPECT_EQ(Colours(queue), Colours({C::Red, C::Blue, C::Red}));
  EXPECT_EQ(spawn.MaxNPC, 3);
  EXPECT_TRUE(logs.Contains(
      engine::LogLevel::Warning,
      "Passenger template '' places 3 of 10 passengers: its groups' amounts run out"));
}

TEST_F(Queue, APassengerTemplateWithoutAPassengerIsReportedAndMakesNoQueue) {
  GameController& queue = Make(3);
  // The controller holds a pointer to `prefab`, so replacing the fixture's object after Make
  // changes what it instantiates.
  prefab = {"Crate", [](engine::GameObject& o) { o.AddComponent<engine::BoxCollider>(); }};
  queue.InitialSetup(&Template({{C::Red, 4}}, 2, 3));
  EXPECT_TRUE(queue.ListNpc.empty());
  EXPECT_TRUE(
      logs.Contains(engine::LogLevel::Error, "Passenger template 'Crate' has no NpcConfiguration"));
  EXPECT_EQ(spawn.MaxNPC, 0);
  // Frames pass before the search, so a copy whose removal is put off to a later frame is gone by
  // then and only one left behind for good would be found.
  RunFor(0.5);
  EXPECT_EQ(world.Find("Crate"), nullptr);
}

TEST_F(Queue, ItSizesTheTweensAndTheFrameRateWhenMade) {
  // Starts from a different rate, so the 60 read back can only have been set while the controller
  // was being made.
  world.GetClock().SetTargetFrameRate(30);
  Make(3);
  EXPECT_EQ(world.GetClock().TargetFrameRate(), 60);
  // Lower bounds, since the capacities may be larger than what the controller asks for.
  EXPECT_GE(engine::Tweens(world).TweenCapacityNow(), 500u);
  EXPECT_GE(engine::Tweens(world).SequenceCapacityNow(), 50u);
}

TEST_F(Queue, FirstWalkFillsTheWalkwayAndTheRestWaitHiddenUntilTheQueueMovesUp) {
  GameController& queue = Make(15);
  queue.InitialSetup(&Template({{C::Red, 10}, {C::Blue, 10}}, 5, 6));
  const std::vector<Vec3> points = queue.PathArray();
  ASSERT_EQ(points.size(), 15u);
  // A little longer than the walk's _timeDuration of 1, so everyone on the walkway has arrived.
  RunFor(1.2);
  // A copy, because the controller takes the head out of ListNpc later while the checks go on
  // naming passengers by their first place.
  std::vector<NpcConfiguration*> before = queue.ListNpc;
  ASSERT_EQ(before.size(), 20u);
  for (size_t i = 0; i < 20; ++i) {
    const NpcConfiguration& npc = *before[i];
    if (i < 15) {
      EXPECT_TRUE(npc.Owner().ActiveSelf()) << i;
      // The queue counts from the head and the points count towards it, so passenger 0 stands on
      // points[14] and passenger 14 on points[0]. The other five have no point and stay hidden at
      // the spawn node.
      EXPECT_NEAR(glm::distance(At(npc), points[14 - i]), 0.f, 1e-3f) << i;
      EXPECT_FALSE(Walking(npc)) << "arrived " << i;
      EXPECT_NEAR(npc.GetTransform().EulerAngles().z, 0.f, 1e-3f);
    } else {
      EXPECT_FALSE(npc.Owner().ActiveSelf()) << i;
      EXPECT_EQ(At(npc), spawnNode->Position()) << i;
    }
  }

  // Raised by hand because the area is out of reach in this scene. The controller has to drop the
  // head from ListNpc, keep it among those on boats and move the rest one point forward, which
  // frees points[0] for the sixteenth passenger.
  area->OnMoveForward.Raise(before[0]);  // the head is sent to a boat
  ASSERT_EQ(queue.ListNpc.size(), 19u);
  EXPECT_EQ(queue.ListNpc.front(), before[1]);
  EXPECT_EQ(queue.NpcOnBoat().size(), 1u);
  EXPECT_TRUE(before[15]->Owner().ActiveSelf()) << "the first hidden one comes out";
  EXPECT_TRUE(Walking(*before[15]));
  for (size_t i = 16; i < 20; ++i) EXPECT_FALSE(before[i]->Owner().ActiveSelf()) << i;
  RunFor(0.35);
  // Everyone has gained one point: before[1] now stands on points[14] and before[15], hidden until
  // now, on points[0].
  for (size_t i = 1; i < 16; ++i)
    EXPECT_NEAR(glm::distance(At(*before[i]), points[15 - i]), 0.f, 1e-3f) << i;
  EXPECT_TRUE(Walking(*before[1])) << "walking until the head is next stuck";

  // Arriving does not end the walking animation after a move up; this event does, for the whole
  // queue at once, the hidden passengers included.
  area->OnStuck.Raise();
  for (const NpcConfiguration* npc : queue.ListNpc) EXPECT_FALSE(Walking(*npc));
}

TEST_F(Queue, MovingUpDuringTheFirstWalkEndsAtTheNewPlace) {
  GameController& queue = Make(4);
  // Longer than the half second run below, so the move up comes while the first walk is still
  // under way.
  queue._timeDuration = 3.f;
  queue.InitialSetup(&Template({{C::Red, 4}}, 4, 5));
  const std::vector<Vec3> points = queue.PathArray();
  RunFor(0.5);  // everyone is still on the way
  std::vector<NpcConfiguration*> before = queue.ListNpc;
  area->OnMoveForward.Raise(before[0]);
  // Together with the first half second this outlasts the whole 3 second walk. A first walk left
  // running beside the new one would have ended by now and pulled the passengers to their old
  // points, for before[1] points[2] instead of points[3].
  RunFor(3.5);
  for (size_t i = 1; i < 4; ++i)
    EXPECT_NEAR(glm::distance(At(*before[i]), points[4 - i]), 0.f, 1e-3f) << i;
}

// One shuffle: how the queue is filled, what each group then holds and the colours that must
// follow. `drawn` has one entry per group, in the order of `groups`. In PartlyInABasement, Red,
// Blue, Red, Blue meets Green 2 and Yellow 1: both Reds turn Green, the first Blue takes the only
// Yellow, and the last Blue finds nothing left and stays Blue.
struct ShuffleCase {
  const char* name;
  std::vector<std::pair<C, int>> groups;
  int min, max;
  std::vector<C> before;
  // What the colour-group manager leaves: each group's new colour and the free
  // seats of its boats on the water (a basement's boats are not counted).
  std::vector<std::pair<C, int>> drawn;
  std::vector<C> after;
};

class Shuffle : public Queue, public ::testing::WithParamInterface<ShuffleCase> {};

TEST_P(Shuffle, TheQueueIsRecolouredByTheNewAmountsInPasses) {
  const ShuffleCase& c = GetParam();
  GameController& queue = Make(6, /*dispatching=*/true);
  queue.InitialSetup(&Template(c.groups, c.min, c.max));
  ASSERT_EQ(Colours(queue), Colours(c.before));
  // Plays the manager's part by writing the new colours and amounts straight into the groups. This
  // must come after the filling, which used the old values, and before Shuffle, which reads the
  // new ones.
  for (size_t i = 0; i < groups.size(); ++i) {
    groups[i].Color = Color(c.drawn[i].first);
    groups[i].Amount = c.drawn[i].second;
  }
  queue.Shuffle(0);
  EXPECT_EQ(Colours(queue), Colours(c.after));
  EXPECT_EQ(boosters, 1);
  EXPECT_FALSE(area->_boxCollider->Enabled()) << "the head is offered again shortly";
  // The collider stays off for several frames and then comes back. Being switched on again is what
  // offers the head, in its new colour, to the area a second time.
  Frames(5);
  EXPECT_FALSE(area->_boxCollider->Enabled());
  RunFor(0.1);
  EXPECT_TRUE(area->_boxCollider->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, Shuffle,
                         ::testing::Values(ShuffleCase{"EveryPassengerRecoloured",
                                                       {{C::Red, 2}, {C::Blue, 2}},
                                                       2,
                                                       3,
                                                       {C::Red, C::Red, C::Blue, C::Blue},
                                                       {{C::Green, 2}, {C::Yellow, 2}},
                                                       {C::Green, C::Green, C::Yellow, C::Yellow}},
                                           ShuffleCase{"BasementPassengersKeepTheirColour",
                                                       {{C::Red, 2}, {C::Blue, 2}},
                                                       2,
                                                       3,
                                                       {C::Red, C::Red, C::Blue, C::Blue},
                                                       {{C::Green, 2}, {C::Yellow, 0}},
                                                       {C::Green, C::Green, C::Blue, C::Blue}},
                                           ShuffleCase{"PartlyInABasement",
                                                       {{C::Red, 2}, {C::Blue, 2}},
                                                       1,
                                                       2,
                                                       {C::Red, C::Blue, C::Red, C::Blue},
                                                       {{C::Green, 2}, {C::Yellow, 1}},
                                                       {C::Green, C::Yellow, C::Green, C::Blue}},
                                           ShuffleCase{"GroupLeftWithoutANewColour",
                                                       {{C::Red, 3}, {C::Blue, 1}},
                                                       3,
                                                       4,
                                                       {C::Red, C::Red, C::Red, C::Blue},
                                                       {{C::Blue, 3}, {C::Blue, 0}},
                                                       {C::Blue, C::Blue, C::Blue, C::Blue}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Against the real colour-group manager: whatever colours it draws, after a shuffle
// the queue holds, colour by colour, exactly the free seats of every boat — the
// recoloured ones on the water and the ones a basement still hides, which keep
// their colour — and the docked boat's passengers wear its new colour.
class ShuffleWithGroups : public Queue, public ::testing::WithParamInterface<uint64_t> {
 protected:
  // Two groups of a 4- and a 6-seat boat each, coloured by a real manager; the
  // queue fills from them, wired to the manager as the level scene wires it when
  // `wired`.
  GameController& Build(BoatPickupPoint& dock, bool wired) {
    // Seeded before the manager draws any colour, so each parameter gives one repeatable set of
    // draws.
    world.GetRandom().Seed(GetParam());
    GameController& queue = Make(8, false, {&dock});
    GroupSO& first = groups.emplace_back();
    first.name = "First";
    GroupSO& second = groups.emplace_back();
    second.name = "Second";
    passengerTemplate.name = "Template";
    passengerTemplate.Template = {&first, &second};

    engine::GameObject& managerObject = world.CreateObject("GroupManager");
    manager = &managerObject.AddComponent<GroupManager>();
    manager->_spawnSO = &spawn;
    manager->_listGroupSO = {&first, &second};
    manager->_listGroupTemplateSO = {&passengerTemplate};
    for (C c : {C::Red, C::Blue, C::Green, C::Yellow, C::Purple})
      manager->_colors.push_back(Color(c));
    // Two groups with two boats each, so a test can hide one boat of a group and leave the other
    // on the water. The seats add up to 4 + 6 + 4 + 6 = 20, the length the queue must have.
    const std::pair<const char*, int> specs[] = {
        {"First", 4}, {"First", 6}, {"Second", 4}, {"Second", 6}};
    for (auto [group, seats] : specs) {
      // Pink is not among the manager's colours, so a boat that is still Pink after the
      // configuration was never coloured by it.
      boats.push_back(&Boat("Boat_" + std::to_string(boats.size()), seats, Color(C::Pink),
                            Vec3(5.f * boats.size(), 0.f, 10.f)));
      manager->AddBoatToGroup(boats.back(), std::string(group));
    }
    // "Template" is the name given to passengerTemplate above. The boats are in their groups
    // before ConfigurationGroup runs, because the passengers to make follow from their seats.
    manager->ImportGroupConfig("Template", 1, 4);
    manager->ConfigurationGroup();
    if (wired) queue._groupManager = manager;
    queue.InitialSetup(manager->TemplateSO());
    return queue;
  }

  // Counts the waiting passengers and the free seats per colour asset and wants the two maps
  // equal. Hidden boats count too, since their passengers wait in the queue all the same. A 4-seat
  // boat with CurrentSlot at 2 adds 2; two boats of one colour add up under one key.
  void ExpectQueueMatchesFreeSeats(const GameController& queue) {
    std::map<const TargetColorSO*, int> waiting, seats;
    for (const NpcConfiguration* npc : queue.ListNpc) ++waiting[npc->ColorSO];
    // A full boat is left out rather than entered with 0: the maps compare key by key, and a
    // colour with a count of 0 would differ from a colour that is absent.
    for (const BoatConfiguration* boat : boats)
      if (boat->SeatCount() > boat->CurrentSlot)
        seats[boat->Color] += boat->SeatCount() - boat->CurrentSlot;
    EXPECT_EQ(waiting, seats);
  }

  GroupManager* manager = nullptr;
  std::vector<BoatConfiguration*> boats;
};

TEST_P(ShuffleWithGroups, QueueColoursMatchTheFreeSeatsOfAllBoats) {
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f, 0.f, 0.f));
  GameController& queue = Build(dock, false);
  ASSERT_EQ(queue.ListNpc.size(), 20u);

  // The first boat docks and takes two of its passengers from the queue.
  dock.HandleBoatEntry(*boats[0]->Owner().GetComponent<engine::Collider>());
  // The search starts afresh each time because GetDockPosition takes the passenger out of ListNpc,
  // which makes the iterator useless. It looks for the boat's colour rather than taking the head,
  // whose colour depends on the seed.
  for (int sent = 0; sent < 2;) {
    auto it = std::find_if(queue.ListNpc.begin(), queue.ListNpc.end(),
                           [&](NpcConfiguration* npc) { return npc->ColorSO == boats[0]->Color; });
    ASSERT_NE(it, queue.ListNpc.end());
    area->GetDockPosition(*it);
    ++sent;
  }
  ASSERT_EQ(queue.ListNpc.size(), 18u);
  // Hidden after the colours were handed out, so this boat keeps its colour through the shuffle
  // and its six passengers in the queue must keep theirs. The 18 waiting then face 2 + 6 + 4 + 6
  // free seats.
  boats[3]->Owner().SetActive(false);  // still inside a basement

  // The manager goes first: it recolours the boats and updates the groups, and the queue's Shuffle
  // then follows those new values.
  manager->ShuffleColorByGroup();
  queue.Shuffle(0);

  ExpectQueueMatchesFreeSeats(queue);
  for (const NpcConfiguration* npc : dock.BoardedNpcs()) EXPECT_EQ(npc->ColorSO, boats[0]->Color);
  EXPECT_EQ(dock.Color, boats[0]->Color);
}

// A basement releases its boat between two shuffles: the boat comes out in the
// colour it had when it went in, and at the second shuffle it is recoloured with
// its group while the passengers kept for it must follow.
TEST_P(ShuffleWithGroups, EveryShuffleKeepsTheQueueMatchingTheFreeSeats) {
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f, 0.f, 0.f));
  GameController& queue = Build(dock, true);
  // Each group now has one boat on the water and one hidden, so both groups split into passengers
  // that are recoloured and passengers that are not.
  boats[1]->Owner().SetActive(false);  // both wait inside basements
  boats[3]->Owner().SetActive(false);
  manager->ShuffleColorByGroup();
  queue.Shuffle(0);
  ExpectQueueMatchesFreeSeats(queue);

  boats[3]->Owner().SetActive(true);  // released
  // boats[1] stays hidden through all the rounds while boats[3] is recoloured in each, so the
  // queue has to keep telling the two kinds apart after colours have changed several times.
  for (int round = 0; round < 3; ++round) {
    manager->ShuffleColorByGroup();
    queue.Shuffle(0);
    ExpectQueueMatchesFreeSeats(queue);
  }
}

// The end of Range is exclusive, so this runs seeds 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, ShuffleWithGroups, ::testing::Range<uint64_t>(1, 13));

TEST_F(Queue, AShuffleOfAnEmptyQueueStillRecoloursSeatedPassengers) {
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f));
  GameController& queue = Make(4, false, {&dock});
  queue.InitialSetup(&Template({{C::Red, 1}}, 1, 2));
  BoatConfiguration& boat = Boat("Boat", 4, Color(C::Red), Vec3(0.f, 0.f, 10.f));
  dock.HandleBoatEntry(*boat.Owner().GetComponent<engine::Collider>());
  area->GetDockPosition(queue.ListNpc.front());
  ASSERT_TRUE(queue.ListNpc.empty());
  // The boat and its group are recoloured by hand, with 3 as the seats left of 4. Shuffle has no
  // waiting passenger to work on, yet it must still reach the one already seated.
  boat.ChangeBoatColor(Color(C::Green));
  groups[0].Color = Color(C::Green);
  groups[0].Amount = 3;
  queue.Shuffle(0);
  EXPECT_EQ(dock.BoardedNpcs().front()->ColorSO, Color(C::Green));
}

TEST_F(Queue, PassengersWalkInAndBoardOneAtATime) {
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f, 0.f, 30.f));
  GameController& queue = Make(3, /*dispatching=*/true, {&dock});
  BoatConfiguration& boat = Boat("Boat", 4, Color(C::Red), Vec3(-6.f, 0.f, 30.f));
  dock.HandleBoatEntry(*boat.Owner().GetComponent<engine::Collider>());
  // Gives the boat time to settle at the dock before the first passenger reaches the head.
  RunFor(0.6);
  queue.InitialSetup(&Template({{C::Red, 4}}, 4, 5));
  std::vector<NpcConfiguration*> order = queue.ListNpc;
  std::vector<NpcConfiguration*> sent;
  area->OnMoveForward.Add(engine::ListenerKey::Of(this, 5),
                          [&](NpcConfiguration* npc) { sent.push_back(npc); });
  RunFor(4.0);
  EXPECT_EQ(sent, order) << "head first, one after the other";
  EXPECT_TRUE(queue.ListNpc.empty());
  // All four seats are taken, which sends the boat away and frees the slot; the spawn count has
  // fallen from 4 to 0 along the way.
  EXPECT_EQ(boat.CurrentSlot, 4);
  EXPECT_EQ(spawn.MaxNPC, 0);
  EXPECT_EQ(area->_waitingAmount->text, "0");
  EXPECT_FALSE(dock.SlotSO->IsFullSlot) << "the full boat has left";
  EXPECT_EQ(lost, 0);
}

TEST_F(Queue, EmojiDrawsOnlyReachVisiblePassengersAndThoseOnBoatsStillAround) {
  GameController& queue = Make(3);
  // Shortened from Make's 1 second before InitialSetup, so that many draws fall into each watched
  // stretch.
  queue._timeDelayToShowEmoji = 0.05f;
  queue.InitialSetup(&Template({{C::Red, 6}}, 6, 7));
  RunFor(1.2);
  NpcConfiguration* boarded = queue.ListNpc.front();
  area->OnMoveForward.Raise(boarded);
  RunFor(0.4);

  auto bubble = [](const NpcConfiguration* npc) {
    return npc->Owner().GetComponent<EmojiBehaviour>()->_sprite;
  };
  int waitingShown = 0, onBoatShown = 0;
  // Steps one frame at a time and looks at the bubbles after each, since one may come and go
  // within a longer run. With three points only places 0 to 2 are visible, and nobody leaves the
  // queue meanwhile, so the index tells hidden passengers from visible ones.
  auto watch = [&](double seconds, bool boardedAround) {
    for (int f = 0; f < static_cast<int>(seconds / docks::kStep); ++f) {
      Frames(1);
      for (size_t i = 0; i < queue.ListNpc.size(); ++i) {
        const engine::SpriteRenderer* b = bubble(queue.ListNpc[i]);
        if (!b->Owner().ActiveSelf()) continue;
        EXPECT_LT(i, 3u) << "a hidden passenger showed a bubble";
        EXPECT_EQ(b->GetSprite(), &waitingSprite);
        ++waitingShown;
      }
      const engine::SpriteRenderer* b = bubble(boarded);
      if (b->Owner().ActiveSelf()) {
        EXPECT_TRUE(boardedAround) << "its boat has gone";
        EXPECT_EQ(b->GetSprite(), &onBoatSprite);
        ++onBoatShown;
      }
    }
  };
  watch(8.0, true);
  // The checks inside `watch` run only when a bubble is up, so without these two counts a scene
  // that never showed one would pass.
  EXPECT_GT(waitingShown, 0);
  EXPECT_GT(onBoatShown, 0);
  boarded->Owner().SetActive(false);  // hidden with its boat
  // ActiveSelf reads an object's own switch. A bubble that was up when its passenger was hidden
  // would still count as shown, so it is switched off here and only a new draw could turn it on.
  bubble(boarded)->Owner().SetActive(false);
  watch(8.0, false);
}

}  // namespace
