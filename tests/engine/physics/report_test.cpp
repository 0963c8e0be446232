// Overlap reports: once per new overlap to both sides, exits on separation, the
// silent end on switch-off and the fresh report on switch-on, and listeners that
// change the world while reports are handed out.

#include <functional>

#include "physics_fixture.h"

namespace {

using engine::Vec3;
using test::Journal;

class Reports : public test::PhysicsTest {};

TEST_F(Reports, EnterReachesBothSidesOncePerOverlapAndExitFollowsSeparation) {
  // The dock spans -1 to 1, so the sphere at 5 starts well clear of it. Each Frame() empties the
  // journal, so every check below sees the reports of one frame only.
  Box("Dock", Vec3(0.f), Vec3(2.f), /*trigger=*/true);
  engine::SphereCollider& npc = Sphere("Npc", Vec3(5.f, 0.f, 0.f));
  EXPECT_EQ(Frame(), Journal{});

  npc.GetTransform().SetPosition(Vec3(0.5f, 0.f, 0.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Npc)", "Npc.TriggerEnter(Dock)"}));
  // Moving about inside, or standing still, is no new overlap.
  npc.GetTransform().SetPosition(Vec3(-0.5f, 0.2f, 0.f));
  EXPECT_EQ(Frame(), Journal{});
  EXPECT_EQ(Frame(), Journal{});

  npc.GetTransform().SetPosition(Vec3(5.f, 0.f, 0.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerExit(Npc)", "Npc.TriggerExit(Dock)"}));
  // An exit, too, is reported once and not repeated while the two stay apart.
  EXPECT_EQ(Frame(), Journal{});

  // The exit has ended the old overlap, so coming back counts as a new one.
  npc.GetTransform().SetPosition(Vec3(0.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Npc)", "Npc.TriggerEnter(Dock)"}));
}

// The strings are the report names as the journal writes them, without the object names around
// them.
struct KindCase {
  bool firstTrigger;
  bool secondTrigger;
  const char* enter;
  const char* exit;
};

class ReportKinds : public test::PhysicsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ReportKinds, ATriggerInThePairMakesItATriggerReportOtherwiseAContact) {
  const KindCase& c = GetParam();
  Box("A", Vec3(0.f), Vec3(1.f), c.firstTrigger);
  engine::BoxCollider& b = Box("B", Vec3(3.f, 0.f, 0.f), Vec3(1.f), c.secondTrigger);
  // This first frame runs with the boxes 3 apart, so the move below is what starts the overlap.
  Frame();
  b.GetTransform().SetPosition(Vec3(0.5f, 0.f, 0.f));
  const std::string enter = c.enter;
  EXPECT_EQ(Frame(), (Journal{"A." + enter + "(B)", "B." + enter + "(A)"}));
  b.GetTransform().SetPosition(Vec3(3.f, 0.f, 0.f));
  const std::string exit = c.exit;
  EXPECT_EQ(Frame(), (Journal{"A." + exit + "(B)", "B." + exit + "(A)"}));
}

// All four combinations are listed, so a trigger is tried on the side told first, on the side told
// second, and on both.
INSTANTIATE_TEST_SUITE_P(Pairs, ReportKinds,
                         ::testing::Values(KindCase{true, false, "TriggerEnter", "TriggerExit"},
                                           KindCase{false, true, "TriggerEnter", "TriggerExit"},
                                           KindCase{true, true, "TriggerEnter", "TriggerExit"},
                                           KindCase{false, false, "ContactEnter", "ContactExit"}));

TEST_F(Reports, ResizingOrRecentringAVolumeInPlaceChangesItsOverlaps) {
  engine::BoxCollider& dock = Box("Dock", Vec3(0.f), Vec3(1.f), true);
  Sphere("Npc", Vec3(1.8f, 0.f, 0.f));
  EXPECT_EQ(Frame(), Journal{});
  // The sphere spans 1.3 to 2.3. The dock's half width goes from 0.5 to 1.5, past the sphere's
  // near side, without either object moving.
  dock.SetSize(Vec3(3.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Npc)", "Npc.TriggerEnter(Dock)"}));
  // The dock now spans -4.5 to -1.5, clear of the sphere again.
  dock.SetCenter(Vec3(-3.f, 0.f, 0.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerExit(Npc)", "Npc.TriggerExit(Dock)"}));
}

TEST_F(Reports, VolumesAlreadyOverlappingWhenTheyJoinReportAtTheFirstStage) {
  Box("Dock", Vec3(0.f), Vec3(2.f), true);
  Sphere("Npc", Vec3(0.f));
  // Neither volume was ever seen apart, yet the first stage treats the overlap as new.
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Npc)", "Npc.TriggerEnter(Dock)"}));
  EXPECT_EQ(Physics().OverlapCount(), 1u);
}

TEST_F(Reports, ExitsComeBeforeEntersAndEachInTheOrderTheCollidersJoined) {
  Box("Left", Vec3(-10.f, 0.f, 0.f), Vec3(2.f), true);
  Box("Right", Vec3(10.f, 0.f, 0.f), Vec3(2.f), true);
  engine::SphereCollider& first = Sphere("First", Vec3(-10.f, 0.f, 0.f));
  engine::SphereCollider& second = Sphere("Second", Vec3(-10.f, 0.f, 0.f));
  // First and Second share a spot, so their own contact begins in this frame, whose reports are
  // dropped. They share a spot after the moves as well, so that contact neither ends nor shows up
  // below.
  Frame();

  // Second is moved before First, yet First's reports come first: the order follows joining, not
  // the order of the changes.
  second.GetTransform().SetPosition(Vec3(10.f, 0.f, 0.f));
  first.GetTransform().SetPosition(Vec3(10.f, 0.f, 0.f));
  EXPECT_EQ(Frame(), (Journal{"Left.TriggerExit(First)", "First.TriggerExit(Left)",
                              "Left.TriggerExit(Second)", "Second.TriggerExit(Left)",
                              "Right.TriggerEnter(First)", "First.TriggerEnter(Right)",
                              "Right.TriggerEnter(Second)", "Second.TriggerEnter(Right)"}));
}

TEST_F(Reports, ADisabledColliderEndsItsOverlapsSilentlyAndReportsThemAgainWhenEnabled) {
  engine::BoxCollider& dock = Box("Dock", Vec3(0.f), Vec3(2.f), true);
  Sphere("Npc", Vec3(0.f));
  Frame();

  dock.SetEnabled(false);
  // Switching off ends the overlap without a TriggerExit to either side, so a listener that counts
  // who is inside has to allow for that.
  EXPECT_EQ(Frame(), Journal{});
  EXPECT_FALSE(dock.InCollisionWorld());
  EXPECT_EQ(Physics().OverlapCount(), 0u);

  dock.SetEnabled(true);
  // Back in, it has joined after the passenger, whose side is now told first.
  EXPECT_EQ(Frame(), (Journal{"Npc.TriggerEnter(Dock)", "Dock.TriggerEnter(Npc)"}));
}

TEST_F(Reports, SwitchingOffAndOnBetweenTwoStagesStillReportsTheOverlapAgain) {
  engine::BoxCollider& dock = Box("Dock", Vec3(0.f), Vec3(2.f), true);
  Sphere("Npc", Vec3(0.f));
  Frame();
  // The volumes overlap at the stage before and at the stage after, so comparing the two stages
  // would show no change. The report comes again because switching off ends the overlap there and
  // then.
  dock.SetEnabled(false);
  dock.SetEnabled(true);
  // Back in, it has joined after the passenger, whose side is now told first.
  EXPECT_EQ(Frame(), (Journal{"Npc.TriggerEnter(Dock)", "Dock.TriggerEnter(Npc)"}));
}

TEST_F(Reports, AHiddenObjectsColliderTakesNoPartUntilShownAgain) {
  Box("Dock", Vec3(0.f), Vec3(2.f), true);
  engine::GameObject& group = Object("Group", Vec3(0.f));
  engine::GameObject& npc = Object("Npc", Vec3(0.f), &group.GetTransform());
  npc.AddComponent<test::ReportLog>(journal);
  auto& collider = npc.AddComponent<engine::SphereCollider>();

  group.SetActive(false);  // hidden through its parent
  // The collider leaves as soon as the parent is hidden; no frame has run yet.
  EXPECT_FALSE(collider.InCollisionWorld());
  EXPECT_EQ(Frame(), Journal{});
  engine::QueryFilter solids;
  // The dock's trigger also lies in the path of the cast. With triggers ignored, the hidden sphere
  // is the only thing that could be hit.
  solids.triggers = engine::TriggerQuery::Ignore;
  EXPECT_FALSE(Physics().SphereCast(Vec3(0.f, 5.f, 0.f), 0.1f, Vec3(0.f, -1.f, 0.f),
                                    engine::physics_defaults::kUnlimited, solids));

  group.SetActive(true);
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Npc)", "Npc.TriggerEnter(Dock)"}));

  // Hiding the object itself acts like hiding its parent: the overlap ends silently and is
  // reported anew once the object is shown.
  npc.SetActive(false);
  EXPECT_EQ(Frame(), Journal{});
  npc.SetActive(true);
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Npc)", "Npc.TriggerEnter(Dock)"}));
}

TEST_F(Reports, OnlyLiveComponentsOfAnObjectAreTold) {
  engine::BoxCollider& dock = Box("Dock", Vec3(0.f), Vec3(2.f), true);
  Journal quiet;
  // This second listener sits on the same object but has its own journal, so a report that reached
  // it while disabled would show up in quiet.
  auto& off = dock.Owner().AddComponent<test::ReportLog>(quiet);
  off.SetEnabled(false);
  Sphere("Npc", Vec3(0.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Npc)", "Npc.TriggerEnter(Dock)"}));
  EXPECT_EQ(quiet, Journal{});
}

TEST_F(Reports, AnObjectsOwnVolumesNeverReportAgainstEachOther) {
  engine::BoxCollider& hull = Box("Boat", Vec3(0.f), Vec3(2.f));
  // The sphere lies wholly inside the box, so only their shared owner keeps the pair from being
  // counted.
  hull.Owner().AddComponent<engine::SphereCollider>(1.f).SetTrigger(true);
  EXPECT_EQ(Frame(), Journal{});
  EXPECT_EQ(Physics().OverlapCount(), 0u);
}

TEST_F(Reports, SwitchingATriggerToSolidRestartsItsOverlapsAsContacts) {
  engine::BoxCollider& a = Box("A", Vec3(0.f), Vec3(2.f), true);
  Box("B", Vec3(0.5f, 0.f, 0.f));
  Frame();
  // Changing the kind ends the trigger overlap without an exit. It also puts A behind B in the
  // joining order, so B is now told first.
  a.SetTrigger(false);
  EXPECT_EQ(Frame(), (Journal{"B.ContactEnter(A)", "A.ContactEnter(B)"}));
}

// Runs `onEnter` when its object is told of a trigger overlap, after writing it down.
class Reacting : public engine::Component {
 public:
  Reacting(Journal& journal, std::function<void(engine::Collider&)> onEnter)
      : journal_(journal), onEnter_(std::move(onEnter)) {}
  void OnTriggerEnter(engine::Collider& other) override {
    // The entry is written before the callback runs, so it is there whatever the callback does to
    // the world.
    journal_.push_back(Owner().Name() + ".TriggerEnter(" + other.Owner().Name() + ")");
    if (onEnter_) onEnter_(other);
  }

 private:
  Journal& journal_;
  std::function<void(engine::Collider&)> onEnter_;
};

class ListenerChanges : public test::PhysicsTest {
 protected:
  // A dock trigger whose listener reacts, and three passengers standing apart in it.
  engine::BoxCollider& SetUpDock(std::function<void(engine::Collider&)> onEnter) {
    engine::GameObject& dock = Object("Dock", Vec3(0.f));
    // Reacting takes the place of the ReportLog that Box() would add; with both, each enter on the
    // dock would be written twice.
    dock.AddComponent<Reacting>(journal, std::move(onEnter));
    auto& trigger = dock.AddComponent<engine::BoxCollider>(Vec3(4.f));
    trigger.SetTrigger(true);
    // Neighbours are 1.2 apart with radii of 0.5, which leaves a gap of 0.2, so no contacts
    // between passengers mix into the journal. The dock, reaching 2 each way, holds all three and
    // joined before them, so its side is told first.
    Sphere("P1", Vec3(-1.2f, 0.f, 0.f));
    Sphere("P2", Vec3(0.f));
    Sphere("P3", Vec3(1.2f, 0.f, 0.f));
    return trigger;
  }
};

TEST_F(ListenerChanges, DisablingTheOtherColliderDropsItsPendingReports) {
  // The dock hears of each passenger first and disables it, so the passenger's own half of the
  // report is dropped.
  SetUpDock([](engine::Collider& other) { other.SetEnabled(false); });
  EXPECT_EQ(Frame(),
            (Journal{"Dock.TriggerEnter(P1)", "Dock.TriggerEnter(P2)", "Dock.TriggerEnter(P3)"}));
  EXPECT_EQ(Frame(), Journal{});
  EXPECT_EQ(Physics().OverlapCount(), 0u);
}

TEST_F(ListenerChanges, DisablingItsOwnTriggerStopsTheRestAndReenablingReportsThemNextStage) {
  // The callback needs the collider that SetUpDock() has yet to return, so it captures this
  // pointer, which is set before the first frame runs.
  engine::BoxCollider* dock = nullptr;
  int calls = 0;
  dock = &SetUpDock([&](engine::Collider&) {
    // Only the first call switches. Without the counter, each later stage would be cut short in
    // the same way and the second frame could not report everything.
    if (++calls == 1) {  // the dock area's way to be told again: switch off, then on
      dock->SetEnabled(false);
      dock->SetEnabled(true);
    }
  });
  // Being enabled again within the stage does not bring back the pending reports: P1's own side
  // and both other pairs wait for the next one.
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(P1)"}));
  // The dock joined again after the passengers, so their side now comes first.
  EXPECT_EQ(Frame(),
            (Journal{"P1.TriggerEnter(Dock)", "Dock.TriggerEnter(P1)", "P2.TriggerEnter(Dock)",
                     "Dock.TriggerEnter(P2)", "P3.TriggerEnter(Dock)", "Dock.TriggerEnter(P3)"}));
}

TEST_F(ListenerChanges, DestroyingObjectsInAFrameWaitsForTheFramesEnd) {
  // During a frame Destroy() only marks the object, so each passenger is still told of the dock
  // after the dock's callback has asked for its end.
  SetUpDock([&](engine::Collider& other) { world.Destroy(other.Owner()); });
  EXPECT_EQ(Frame(),
            (Journal{"Dock.TriggerEnter(P1)", "P1.TriggerEnter(Dock)", "Dock.TriggerEnter(P2)",
                     "P2.TriggerEnter(Dock)", "Dock.TriggerEnter(P3)", "P3.TriggerEnter(Dock)"}));
  EXPECT_EQ(world.Find("P1"), nullptr);
  // Only the dock's collider is left, and the next frame reports no exits for the passengers that
  // are gone.
  EXPECT_EQ(Physics().ColliderCount(), 1u);
  EXPECT_EQ(Frame(), Journal{});
}

TEST_F(ListenerChanges, DestroyingAtOnceOutsideAFrameSkipsTheGoneAndKeepsTheRest) {
  SetUpDock([&](engine::Collider& other) {
    // The dock goes down with its own listener running: that call is its last act.
    if (other.Owner().Name() == "P2")
      world.Destroy(*world.Find("Dock"));
    else
      world.Destroy(other.Owner());
  });
  // Stepping the stage by hand, outside a frame, so destruction is immediate.
  Physics().Step(world);
  // P1 is gone before its own side is told. The call for P2 destroys the dock, which drops P2's
  // side and the whole pair with P3, so P2 and P3 are the two colliders left.
  EXPECT_EQ(journal, (Journal{"Dock.TriggerEnter(P1)", "Dock.TriggerEnter(P2)"}));
  EXPECT_EQ(world.Find("Dock"), nullptr);
  EXPECT_EQ(world.Find("P1"), nullptr);
  EXPECT_EQ(Physics().ColliderCount(), 2u);
  EXPECT_EQ(Physics().OverlapCount(), 0u);
}

TEST_F(ListenerChanges, ShowingAnObjectFromAListenerReportsItAtTheNextStage) {
  // At 1.2 along Z the sphere is inside the dock but touches no passenger, the nearest being 1.2
  // away against radii that add up to 1.
  engine::GameObject& late = Object("Late", Vec3(0.f, 0.f, 1.2f));
  late.AddComponent<test::ReportLog>(journal);
  late.AddComponent<engine::SphereCollider>();
  late.SetActive(false);
  bool shown = false;
  SetUpDock([&](engine::Collider&) {
    // The exchange returns the old value, so only the first call shows the object.
    if (!std::exchange(shown, true)) late.SetActive(true);
  });
  Journal first = Frame();
  // Three passengers with two sides each make six reports; Late, shown in the middle of the stage,
  // has none yet.
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Late)", "Late.TriggerEnter(Dock)"}));
}

TEST_F(ListenerChanges, SteppingFromAListenerIsRefused) {
  SetUpDock([&](engine::Collider&) { Physics().Step(world); });
  // Where NDEBUG is not defined, this expects the process to die with that message; otherwise the
  // macro just runs the frame and checks nothing.
  EXPECT_DEBUG_DEATH(Frame(), "not re-entrant");
}

TEST(PhysicsTeardown, AWorldGoesDownWithOverlapsInAnyOrderOfItsObjects) {
  // The journal is declared outside the block, so it outlives the world and can be read once the
  // world is gone.
  Journal journal;
  {
    engine::World world;
    engine::GameObject& parent = world.CreateObject("Parent");
    parent.AddComponent<engine::BoxCollider>(Vec3(3.f)).SetTrigger(true);
    engine::GameObject& child = world.CreateObject("Child", &parent.GetTransform());
    child.AddComponent<test::ReportLog>(journal);
    child.AddComponent<engine::SphereCollider>();
    world.CreateObject("Other").AddComponent<engine::CapsuleCollider>();
    world.Frame(test::kStep);
    // Nothing sets a position, so all three volumes share one spot and form three pairs.
    EXPECT_EQ(engine::Physics(world).OverlapCount(), 3u);
    // Dropping the frame's reports leaves the journal to whatever the teardown writes, which
    // should be nothing.
    journal.clear();
  }
  EXPECT_EQ(journal, Journal{});
}

}  // namespace
