// A tapped boat: the lurch against a boat ahead, the sailing path around the
// board's corners and its duration, the dock it takes, taps it ignores, the
// exit volume, the shake of a waiting boat and the VIP hand-over.

#include "boats_fixture.h"

namespace {

using boats::ExpectNear;
using boats::kStep;
using boats::Strings;
using boats::Vec3;

constexpr Vec3 kAhead{0.f, 0.f, 1.f};

class Movement : public boats::Harbour {};

// The lurch covers 6 - 1.5 = 4.5 units at speed 3, so it takes 1.5 s out and 1.5 s back. The
// checks sample it at 0.75 s (z 2.25), at 1.5 s (z 4.5), one step before 3 s, and at 3 s, when the
// boat is home and tappable again.
TEST_F(Movement, BlockedBoatLurchesShortOfTheBoatAheadAndComesBack) {
  BoatBehaviour& boat = Boat("Mover", Vec3(0.f), kAhead, {.speed = 3.f});
  Boat("Blocker", Vec3(0.f, 0.f, 7.f), kAhead, {.radius = 1.f});  // its surface is 6 ahead
  // A free dock is on offer, so the later checks that it is neither filled nor locked show that a
  // blocked boat claims nothing.
  SlotSO& dock = Dock(Vec3(20.f, 0.f, 0.f), Vec3(20.f, 0.f, 5.f));
  const engine::Quat heading = boat.GetTransform().Rotation();
  Watch(boat);

  boat.Move();
  EXPECT_EQ(events, Strings{"OnMovingBoat:Mover:0"});
  EXPECT_FALSE(boat.CanMoving());
  RunFor(0.75);
  ExpectNear(boat.GetTransform().Position(), Vec3(0.f, 0.f, 2.25f));
  boat.Move();  // a tap while lurching is ignored
  RunFor(0.75);
  ExpectNear(boat.GetTransform().Position(), Vec3(0.f, 0.f, 4.5f));  // 1.5 short of the hit point
  // Stops one step short of the end, so the single frame that follows must both bring the boat
  // home and make it tappable.
  RunFor(1.5 - kStep);
  EXPECT_FALSE(boat.CanMoving()) << "still on its way back";
  EXPECT_GT(boat.GetTransform().Position().z, 0.f);
  Frames(1);
  ExpectNear(boat.GetTransform().Position(), Vec3(0.f));
  EXPECT_TRUE(boat.CanMoving());
  EXPECT_EQ(events, (Strings{"OnMovingBoat:Mover:0", "OnMovingBoat:Mover:1"}));
  EXPECT_FALSE(dock.IsFullSlot);
  EXPECT_FALSE(checkPoints.Destinations[0].IsLocked);
  EXPECT_FALSE(boat.IsMovingToDestination());
  EXPECT_EQ(Played("Sfx_BoatMoving"), 0);
  const engine::Quat now = boat.GetTransform().Rotation();
  EXPECT_NEAR(glm::dot(now, heading), 1.f, 1e-5f) << "the heading never changes in a lurch";
}

// A hit whose x is greater than the dividing line goes by the left corners, any other by the right
// ones: with the line at 1, x 1.5 gives TL and x 0.5 gives TR. A bottom hit passes the bottom
// corner of its side before the top one, a top hit keeps just the hit point, and the other tags
// tried here give an empty path.
TEST(CornerPoints, ChosenByEdgeTagAndSideOfTheDividingLine) {
  enum Corner { Hit, TL, TR, BL, BR };
  struct Case {
    const char* tag;
    float hitX;
    float divide;
    std::vector<Corner> path;
  };
  const Case cases[] = {
      {"Boundary", 4.f, 0.f, {TL}},
      {"Boundary", -4.f, 0.f, {TR}},
      {"Boundary", 0.f, 0.f, {TR}},  // on the line counts as the right-hand side
      {"Boundary", 0.5f, 1.f, {TR}},
      {"Boundary", 1.5f, 1.f, {TL}},
      {"TopBoundary", 4.f, 0.f, {Hit}},
      {"TopBoundary", -4.f, 0.f, {Hit}},
      {"BottomBoundary", 4.f, 0.f, {BL, TL}},
      {"BottomBoundary", 0.f, 0.f, {BR, TR}},
      {"BottomBoundary", -4.f, 0.f, {BR, TR}},
      {"BottomBoundary", 0.5f, 1.f, {BR, TR}},
      {"Boat", 4.f, 0.f, {}},
      {"Destroy", -4.f, 0.f, {}},
      {"boundary", 4.f, 0.f, {}},  // tags are case-sensitive
  };
  for (const Case& c : cases) {
    engine::World world;
    engine::GameObject& object = world.CreateObject("PointNavigator");
    auto& navigator = object.AddComponent<PointNavigator>();
    // The enum values index this array directly; the first element only fills the place of Hit,
    // which is replaced by the real hit point when the expected path is built.
    const Vec3 corners[] = {Vec3(0.f), Vec3(6.f, 1.f, -9.f), Vec3(-6.f, 1.f, -9.f),
                            Vec3(6.f, 1.f, 9.f), Vec3(-6.f, 1.f, 9.f)};
    auto point = [&](const Vec3& at) {
      engine::GameObject& node = world.CreateObject("Point", &object.GetTransform());
      node.GetTransform().SetPosition(at);
      return &node.GetTransform();
    };
    navigator._topLeftPoint = point(corners[TL]);
    navigator._topRightPoint = point(corners[TR]);
    navigator._botLeftPoint = point(corners[BL]);
    navigator._botRightPoint = point(corners[BR]);
    navigator._defaultPoint = point(Vec3(c.divide, 50.f, -50.f));  // only its x counts
    const Vec3 hit(c.hitX, 1.f, -3.f);
    std::vector<Vec3> expected;
    for (Corner corner : c.path) expected.push_back(corner == Hit ? hit : corners[corner]);
    EXPECT_EQ(navigator.GetDestinationBasedOnTag(hit, c.tag), expected)
        << c.tag << " hit at x " << c.hitX << ", line at x " << c.divide;
  }
}

TEST_F(Movement, SailingPathRunsFromTheHitPointAroundTheCornersToTheBerth) {
  const Vec3 turn(0.f, 0.f, -25.f), berth(0.f, 0.f, -30.f);
  const Vec3 kHitAgain(1e9f);  // stands for the hit point itself
  struct Case {
    const char* tag;
    float x;
    std::vector<Vec3> corners;
  };
  const Case cases[] = {
      {"Boundary", 4.f, {kTopLeft}},
      {"Boundary", -4.f, {kTopRight}},
      {"Boundary", 0.f, {kTopRight}},
      {"TopBoundary", 4.f, {kHitAgain}},
      {"BottomBoundary", 4.f, {kBotLeft, kTopLeft}},
      {"BottomBoundary", -4.f, {kBotRight, kTopRight}},
  };
  int row = 0;
  // Each row adds its own dock, and the boats of earlier rows have already filled theirs, so this
  // row's boat must take the newest one. The docks share one turn and berth, so the path alone
  // cannot tell them apart; the IsFullSlot check on the last slot does.
  for (const Case& c : cases) {
    // Each boat on its own lane far from the others, with its own wall 8 ahead.
    const Vec3 lane(0.f, 10.f * static_cast<float>(row), 0.f);
    Dock(turn, berth);
    Wall(c.tag, Vec3(c.x, 0.f, 9.f) + lane);
    BoatBehaviour& boat = Boat("Boat_" + std::to_string(row), Vec3(c.x, 0.f, 0.f) + lane, kAhead);
    boat.Move();
    // The path opens with the hit point, then the corners, the turn and the berth. For TopBoundary
    // the only corner is the hit point again, so it stands twice and the path has 4 points; a
    // BottomBoundary path has 5. The corners are not raised by the lane, since the rows share
    // them.
    std::vector<Vec3> expected{Vec3(c.x, 0.f, 8.f) + lane};
    for (const Vec3& corner : c.corners)
      expected.push_back(corner == kHitAgain ? expected[0] : corner);
    expected.push_back(turn);
    expected.push_back(berth);
    // An ASSERT, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(boat._checkPoints.size(), expected.size()) << c.tag << " at x " << c.x;
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(std::string(c.tag) + " at x " + std::to_string(c.x) + ", point " +
                   std::to_string(i));
      ExpectNear(boat._checkPoints[i], expected[i]);
    }
    EXPECT_TRUE(slots.back().IsFullSlot);
    ++row;
  }
}

TEST_F(Movement, SettingOffRaisesFirstMoveThenTheChannelThenMovingAction) {
  SlotSO& dock = Dock(Vec3(0.f, 0.f, 20.f), Vec3(0.f, 0.f, 25.f));
  Wall("TopBoundary", Vec3(0.f, 0.f, 9.f));
  BoatBehaviour& boat = Boat("Boat", Vec3(0.f), kAhead);
  Watch(boat);
  boat.Move();
  // The order is part of the check: listeners to the first move are told before the shared
  // channel, and OnMovingAction comes last.
  EXPECT_EQ(events, (Strings{"OnFirstMoveAction:Boat", "boat-moving", "OnMovingAction:Boat:1"}));
  EXPECT_TRUE(dock.IsFullSlot);
  EXPECT_FALSE(checkPoints.Destinations[0].IsLocked) << "reset after every attempt";
  EXPECT_TRUE(boat.IsMovingToDestination());
  EXPECT_FALSE(boat.CanMoving());
  float volume = 0.f;
  EXPECT_EQ(Played("Sfx_BoatMoving", &volume), 1);
  EXPECT_EQ(volume, 1.f);
  EXPECT_TRUE(boat._movingParticle->ActiveSelf());
  EXPECT_EQ(Effect(boat._movingParticle).PlayCount(), 1u);
}

TEST(SailingDuration, IsThePathLengthOverTheSpeed) {
  struct Case {
    std::vector<Vec3> path;
    float speed;
    float seconds;
  };
  // The first path is 10 + 10 = 20 long, which at speed 5 takes 4 s; the second is 5 + 0 long,
  // which at speed 2 takes 2.5 s. With one point or none there is no leg to measure, so the
  // duration is 0.
  const Case cases[] = {
      {{Vec3(10.f, 0.f, 0.f), Vec3(10.f, 0.f, 10.f), Vec3(0.f, 0.f, 10.f)}, 5.f, 4.f},
      {{Vec3(0.f), Vec3(3.f, 4.f, 0.f), Vec3(3.f, 4.f, 0.f)},
       2.f,
       2.5f},  // a repeated point adds nothing
      {{Vec3(1.f, 2.f, 3.f)}, 5.f, 0.f},
      {{}, 5.f, 0.f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(BoatBehaviour::ConvertTimeDurationToSpeed(c.path, c.speed), c.seconds)
        << c.path.size() << " points at speed " << c.speed;
}

// The leg from where the boat starts to the hit point is not counted: every start
// reaches the berth after the same time.
class SailTime : public boats::Harbour, public ::testing::WithParamInterface<float> {};

TEST_P(SailTime, ReachesTheBerthAfterThePathLengthOverTheSpeed) {
  const Vec3 turn(10.f, 0.f, 10.f), berth(0.f, 0.f, 10.f);
  Dock(turn, berth);
  Wall("TopBoundary", Vec3(11.f, 0.f, 0.f));  // met at (10, 0, 0): path length 20
  BoatBehaviour& boat =
      Boat("Boat", Vec3(GetParam(), 0.f, 0.f), Vec3(1.f, 0.f, 0.f), {.speed = 5.f});
  Watch(boat);
  boat.Move();
  // From the hit point (10, 0, 0) to the turn is 10 and on to the berth another 10, so the sail
  // takes 20 / 5 = 4 s. One step earlier the boat must not have been reported as removed.
  RunFor(4.0 - kStep);
  EXPECT_EQ(std::count(events.begin(), events.end(), "OnRemoveBoat:Boat"), 0);
  Frames(2);  // the cast's hit point may lie a hair off (10, 0, 0)
  EXPECT_EQ(events.back(), "OnRemoveBoat:Boat");
  ExpectNear(boat.GetTransform().Position(), berth);
  EXPECT_NEAR(boat.GetTransform().EulerAngles().z, 0.f, 1e-3f);
  boat.Move();
  Frames(2);
  EXPECT_EQ(events.back(), "OnRemoveBoat:Boat") << "a boat that sailed is never tapped again";
}

// The starts lie 10, 20 and 4 units from the hit point, yet the same 4 s must hold for them; if
// the first leg counted, the arrival would differ from start to start.
INSTANTIATE_TEST_SUITE_P(Starts, SailTime, ::testing::Values(0.f, -10.f, 6.f));

// The order of the docks matters: an ads dock and a filled one come before the free one, and a
// second free dock follows it. The boat has to skip the first two and leave the last alone.
TEST_F(Movement, TakesTheFirstFreeOrdinaryDockAndIgnoresTapsWhileSailing) {
  SlotSO& ads = Dock(Vec3(1.f, 0.f, 20.f), Vec3(1.f, 0.f, 25.f), ETypeOfSlot::Ads);
  SlotSO& taken = Dock(Vec3(2.f, 0.f, 20.f), Vec3(2.f, 0.f, 25.f), ETypeOfSlot::Free, true);
  SlotSO& free = Dock(Vec3(3.f, 0.f, 20.f), Vec3(3.f, 0.f, 25.f));
  SlotSO& next = Dock(Vec3(4.f, 0.f, 20.f), Vec3(4.f, 0.f, 25.f));
  Wall("TopBoundary", Vec3(0.f, 0.f, 9.f));
  BoatBehaviour& boat = Boat("Boat", Vec3(0.f), kAhead);
  Watch(boat);

  boat.Move();
  EXPECT_TRUE(free.IsFullSlot);
  EXPECT_FALSE(ads.IsFullSlot);
  EXPECT_EQ(ads.TypeOfSlot, ETypeOfSlot::Ads);
  EXPECT_TRUE(taken.IsFullSlot);
  EXPECT_FALSE(next.IsFullSlot);
  ASSERT_GE(boat._checkPoints.size(), 2u);
  // The last two points of the path are the dock's turn and berth, so x 3 identifies the third
  // dock.
  EXPECT_EQ(boat._checkPoints[boat._checkPoints.size() - 2], Vec3(3.f, 0.f, 20.f));
  EXPECT_EQ(boat._checkPoints.back(), Vec3(3.f, 0.f, 25.f));
  for (const Destination& d : checkPoints.Destinations) EXPECT_FALSE(d.IsLocked);

  // A snapshot to compare with after two more taps, one at once and one half a second into the
  // sail. A tap let through would add events, fill the next dock or play the sound again.
  const Strings once = events;
  boat.Move();
  RunFor(0.5);
  boat.Move();
  EXPECT_EQ(events, once);
  EXPECT_FALSE(next.IsFullSlot);
  EXPECT_EQ(Played("Sfx_BoatMoving"), 1);
}

// The wall ahead would let the boat sail, so the docks alone hold it back: one is for ads, one is
// already full and one is for VIPs. The tap leaves no event, path or sound behind.
TEST_F(Movement, WithoutAFreeOrdinaryDockATapDoesNothing) {
  Dock(Vec3(1.f, 0.f, 20.f), Vec3(1.f, 0.f, 25.f), ETypeOfSlot::Ads);
  Dock(Vec3(2.f, 0.f, 20.f), Vec3(2.f, 0.f, 25.f), ETypeOfSlot::Free, true);
  Dock(Vec3(3.f, 0.f, 20.f), Vec3(3.f, 0.f, 25.f), ETypeOfSlot::Vip);
  Wall("TopBoundary", Vec3(0.f, 0.f, 9.f));
  BoatBehaviour& boat = Boat("Boat", Vec3(0.f), kAhead);
  Watch(boat);
  boat.Move();
  RunFor(0.5);
  EXPECT_EQ(events, Strings{});
  EXPECT_TRUE(boat.CanMoving());
  EXPECT_FALSE(boat.IsMovingToDestination());
  EXPECT_EQ(boat.GetTransform().Position(), Vec3(0.f));
  EXPECT_TRUE(boat._checkPoints.empty());
  EXPECT_EQ(Played("Sfx_BoatMoving"), 0);
}

// With neither a wall nor a boat in front there is no hit point to sail from or lurch towards. The
// free dock stays unclaimed, and the only trace is a warning that names the boat.
TEST_F(Movement, ABoatThatSeesNothingAheadStaysWhereItIsAndTappable) {
  SlotSO& dock = Dock(Vec3(0.f, 0.f, 20.f), Vec3(0.f, 0.f, 25.f));
  BoatBehaviour& boat = Boat("Lonely", Vec3(0.f), kAhead);
  Watch(boat);
  boat.Move();
  RunFor(0.5);
  EXPECT_EQ(events, Strings{}) << "no lurch begun and ended: a rail holding it is left alone";
  EXPECT_TRUE(boat.CanMoving());
  EXPECT_FALSE(dock.IsFullSlot);
  EXPECT_EQ(boat.GetTransform().Position(), Vec3(0.f));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "Lonely"));
}

TEST_F(Movement, TheExitVolumeRaisesBoatGoneOnceAndDeactivatesTheBoat) {
  Volume("Destroy", Vec3(0.f, 0.f, 6.f), Vec3(20.f, 3.f, 1.f));
  Volume("Destroy", Vec3(0.f, 0.f, 12.f), Vec3(20.f, 3.f, 1.f));  // never reached: it is gone
  BoatBehaviour& boat = Boat("Leaver", Vec3(0.f), kAhead);
  BoatBehaviour& silent = Boat("Silent", Vec3(5.f, 0.f, 0.f), kAhead);
  // With no channel to raise, this boat still has to be deactivated but adds no event, so the
  // single boat-gone below comes from the other boat.
  silent._raiseNextLevelEvent = nullptr;
  const size_t listening = boatMoving.OnEventRaised.Count();
  // MoveToPath is called directly, so the boats head for the volumes without needing a dock or a
  // wall to hit.
  boat.MoveToPath({Vec3(0.f, 0.f, 10.f), Vec3(0.f, 0.f, 20.f)});
  silent.MoveToPath({Vec3(5.f, 0.f, 10.f), Vec3(5.f, 0.f, 20.f)});
  RunFor(2.5);
  EXPECT_EQ(events, Strings{"boat-gone"});
  EXPECT_FALSE(boat.Owner().ActiveSelf());
  EXPECT_FALSE(silent.Owner().ActiveSelf());
  EXPECT_EQ(boatMoving.OnEventRaised.Count(), listening - 2)
      << "their configurations stop listening";
}

TEST_F(Movement, AWaitingBoatShakesOncePerContactWithALurchingBoat) {
  Dock(Vec3(20.f, 0.f, 0.f), Vec3(20.f, 0.f, 5.f));
  // The mover's wide hull reaches 0.5 into the waiting boat at the far end of its lurch.
  BoatBehaviour& mover = Boat("Mover", Vec3(0.f), kAhead, {.speed = 6.f, .radius = 2.f});
  BoatBehaviour& waiting = Boat("Waiting", Vec3(0.f, 0.f, 7.f), kAhead, {.radius = 1.f});
  for (int tap = 1; tap <= 2; ++tap) {
    mover.Move();
    // The lurch is 4.5 units at speed 6, 0.75 s each way, so 1.6 s covers the 1.5 s round trip. At
    // its far end the hull reaches 4.5 + 2 = 6.5, past the waiting boat's surface at 6. Coming
    // home ends the contact, so the second tap makes a new one and the counts rise by one per tap.
    RunFor(1.6);
    ASSERT_TRUE(mover.CanMoving());
    EXPECT_EQ(AnimatorOf(waiting).TriggerCount("IsShaking"), tap);
    EXPECT_EQ(Effect(waiting._impactParticle).PlayCount(), static_cast<uint32_t>(tap));
    EXPECT_TRUE(waiting._impactParticle->ActiveSelf());
    float volume = 0.f;
    EXPECT_EQ(Played("Sfx_BoatImpact", &volume), tap);
    EXPECT_FLOAT_EQ(volume, 0.3f);
    EXPECT_EQ(AnimatorOf(mover).TriggerCount("IsShaking"), 0) << "a boat on the move never shakes";
  }
}

TEST_F(Movement, ABoatCarriedToTheVipDockShakesNoOne) {
  Dock(Vec3(20.f, 0.f, 0.f), Vec3(20.f, 0.f, 5.f));
  BoatBehaviour& mover = Boat("Mover", Vec3(0.f), kAhead, {.speed = 6.f, .radius = 2.f});
  BoatBehaviour& waiting = Boat("Waiting", Vec3(0.f, 0.f, 7.f), kAhead, {.radius = 1.f});
  // The layout, speed and running time match the shaking test above; this flag is the only
  // difference, so it alone accounts for the missing shake and sound.
  mover.IsTriggerVipSlot = true;
  mover.Move();
  RunFor(1.6);
  EXPECT_EQ(AnimatorOf(waiting).TriggerCount("IsShaking"), 0);
  EXPECT_EQ(Played("Sfx_BoatImpact"), 0);
}

TEST_F(Movement, VipHandOverLeavesTheBoatUntappable) {
  Dock(Vec3(0.f, 0.f, 20.f), Vec3(0.f, 0.f, 25.f));
  Wall("TopBoundary", Vec3(0.f, 0.f, 9.f));
  BoatBehaviour& boat = Boat("Chosen", Vec3(0.f), kAhead);
  Watch(boat);
  boat.MoveToVipSlot();
  // The way is clear and a dock is free, so this tap would set the boat off if it were still
  // tappable; the events hold only the two raised by the hand-over.
  boat.Move();
  EXPECT_EQ(events, (Strings{"OnRemoveBoat:Chosen", "OnMovingAction:Chosen:1"}));
  EXPECT_FALSE(boat.CanMoving());
}

TEST_F(Movement, ActivationStartsIdleAtARandomFrameOrLogsAMissingClip) {
  BoatBehaviour& plain = Boat("Plain", Vec3(0.f), kAhead);
  EXPECT_EQ(AnimatorOf(plain).CurrentState(), "Idle");
  // Checked before the second boat is made, because that one logs this very error.
  EXPECT_FALSE(logs.Contains(engine::LogLevel::Error, "Animation clip not found"));
  BoatBehaviour& odd = Boat("Odd", Vec3(5.f, 0.f, 0.f), kAhead, {.idleClip = false});
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Animation clip not found: Idle"));
  EXPECT_EQ(AnimatorOf(odd).CurrentState(), "Bob") << "keeps its default idle start";
  EXPECT_TRUE(odd.CanMoving());
}

// The VIP booster can take a boat in mid-lurch; the lurch's way back must neither
// pull it back nor make it tappable once the booster carries it.
TEST_F(Movement, AVipHandOverEndsALurchForGood) {
  Dock(Vec3(20.f, 0.f, 0.f), Vec3(20.f, 0.f, 5.f));
  BoatBehaviour& boat = Boat("Mover", Vec3(0.f), kAhead, {.speed = 3.f});
  Boat("Blocker", Vec3(0.f, 0.f, 7.f), kAhead, {.radius = 1.f});
  Watch(boat);
  boat.Move();
  // At speed 3 the boat is 2.25 units out after 0.75 s, halfway to the far end of its lurch.
  RunFor(0.75);
  boat.MoveToVipSlot();
  const Vec3 handedOver = boat.GetTransform().Position();
  // The lurch had 3 - 0.75 = 2.25 s left, so 4 s would be enough for it to finish if it were still
  // running. The event list has no OnMovingBoat:Mover:1, the one that marks a completed lurch.
  RunFor(4.0);
  EXPECT_FALSE(boat.CanMoving());
  ExpectNear(boat.GetTransform().Position(), handedOver);
  EXPECT_EQ(events,
            (Strings{"OnMovingBoat:Mover:0", "OnRemoveBoat:Mover", "OnMovingAction:Mover:1"}));
}

}  // namespace
