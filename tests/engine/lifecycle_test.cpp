/*
 * Pins down the order in which a world wakes, starts, steps, disables and destroys components. The
 * probes write each callback into a shared Journal, and a test compares the whole journal after
 * running frames by hand, so a missing, extra or misplaced call fails it. Wake-up and OnEnable
 * come when a component becomes active, Start once before its first step, and OnDisable comes
 * before OnDestroy. The last test covers systems, which must still be there when the objects leave
 * at teardown.
 */
#include <gtest/gtest.h>

#include "probe.h"

namespace {

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Probe;

TEST(Lifecycle, SceneObjectsAllActivateBeforeAnyStartsThenStepInOrder) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  // The builder makes A and B in one go. Both Awake and OnEnable pairs must precede A.Start, so
  // that Start in one object can count on the others being awake.
  world.Scenes().Register("Level", [&](engine::Scene& scene) {
    scene.CreateObject("A").AddComponent<Probe>(j, "A");
    scene.CreateObject("B").AddComponent<Probe>(j, "B");
  });
  world.Scenes().LoadScene("Level");
  world.Frame(test::kStep);
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start",
                        "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST(Lifecycle, ReactivationRunsOnEnableAgainButNotStart) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject& go = world.CreateObject("A");
  // With perFrame false the probe leaves Update and LateUpdate out of the journal, which keeps two
  // frames of stepping from hiding the calls that matter here.
  go.AddComponent<Probe>(j, "A", /*perFrame=*/false);
  world.Frame(test::kStep);
  go.SetActive(false);
  go.SetActive(true);
  // The second frame is where a repeated Start would show; the journal must still hold only the
  // one from the first frame.
  world.Frame(test::kStep);
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "A.OnEnable"}));
}

TEST(Lifecycle, HiddenObjectsAndTheirChildrenGetNoPerFrameStep) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject& parent = world.CreateObject("P");
  GameObject& child = world.CreateObject("C", &parent.GetTransform());
  child.AddComponent<Probe>(j, "C");
  world.Frame(test::kStep);
  // Clearing here drops the wake-up and the first step, so the next comparison covers only what
  // hiding the parent causes.
  j.clear();

  parent.SetActive(false);
  // Hiding the parent leaves the child's own flag alone. Whether it is active in the hierarchy
  // depends on its parents as well, which is why it comes back by itself when the parent is shown
  // again.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  world.Frame(test::kStep);
  EXPECT_EQ(j, (Journal{"C.OnDisable"}));

  j.clear();
  parent.SetActive(true);
  world.Frame(test::kStep);
  // No Start appears: the child had it in the first frame, and being hidden and shown does not
  // earn it another.
  EXPECT_EQ(j, (Journal{"C.OnEnable", "C.Update", "C.LateUpdate"}));
}

TEST(Lifecycle, ADisabledComponentSkipsItsStepsWhileItsObjectStaysActive) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject& go = world.CreateObject("A");
  Probe& probe = go.AddComponent<Probe>(j, "A");
  world.Frame(test::kStep);
  j.clear();
  probe.SetEnabled(false);
  world.Frame(test::kStep);
  EXPECT_EQ(j, (Journal{"A.OnDisable"}));
  EXPECT_TRUE(go.ActiveInHierarchy());
}

TEST(Lifecycle, ObjectsMadeDuringUpdateStartNextFrameBeforeTheirFirstUpdate) {
  struct Spawner : engine::Component {
    Journal* j;
    explicit Spawner(Journal& journal) : j(&journal) {}
    void Update() override {
      // The frame count is 1 during the first Frame call, so exactly one object is made although
      // Update runs in both frames.
      if (GetWorld().GetClock().FrameCount() == 1)
        GetWorld().CreateObject("N").AddComponent<Probe>(*j, "N");
    }
  };
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  world.CreateObject("S").AddComponent<Spawner>(j);
  world.Frame(test::kStep);
  // N wakes inside the running Update, but the frame that made it neither starts nor steps it.
  EXPECT_EQ(j, (Journal{"N.Awake", "N.OnEnable"}));
  world.Frame(test::kStep);
  EXPECT_EQ(j, (Journal{"N.Awake", "N.OnEnable", "N.Start", "N.Update", "N.LateUpdate"}));
}

TEST(Lifecycle, TemplatesWakeOnlyOnceTheWholeSubtreeIsBuilt) {
  // The root's Awake looks for the child the template adds after it.
  struct Root : engine::Component {
    bool sawChild = false;
    // Awake reads the child count at the moment it runs. Were it called straight from
    // AddComponent, the count would be 0, as the template makes the seat only afterwards.
    void Awake() override { sawChild = GetTransform().ChildCount() == 1; }
  };
  World world;
  GameObject& parent = world.CreateObject("Board");
  engine::Template boat{"Boat", [](GameObject& go) {
                          go.AddComponent<Root>();
                          go.GetWorld().CreateObject("Seat", &go.GetTransform());
                        }};
  GameObject& made = world.Instantiate(boat, &parent.GetTransform());
  EXPECT_EQ(made.Name(), "Boat");
  EXPECT_EQ(made.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_TRUE(made.GetComponent<Root>()->sawChild);
  EXPECT_TRUE(made.ActiveInHierarchy());

  // A placed instance lands at its world placement whatever the template authored.
  parent.GetTransform().SetLocalPosition({5, 0, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  engine::Template authored{"Seat", [](GameObject& go) {
                              go.GetTransform().SetLocalPosition({1, 1, 1});
                            }};
  // Half a turn about the y axis points Forward from +z to (0, 0, -1). The parent's 90 degrees
  // must not be added to it.
  const engine::Quat facing = engine::EulerToQuat({0, 180, 0});
  GameObject& placed = world.Instantiate(authored, {2, 0, 3}, facing, &parent.GetTransform());
  const engine::Vec3 at = placed.GetTransform().Position();
  // The distance is compared with a small tolerance because going through the parent's rotation
  // leaves rounding errors.
  EXPECT_NEAR(glm::length(at - engine::Vec3(2, 0, 3)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(placed.GetTransform().Forward() - engine::Vec3(0, 0, -1)), 0.f, 1e-4f);
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndEndsTheRefs) {
  struct Killer : engine::Component {
    GameObject* victim = nullptr;
    bool victimStillThere = false;
    void Update() override {
      // The victim is cleared after one use, so later updates return here and do not touch an
      // object that is gone.
      if (!victim) return;
      GetWorld().Destroy(*victim);
      // Looked up right after Destroy, still inside Update: the name must be found, since the
      // removal is only queued.
      victimStillThere = GetWorld().Find("V") != nullptr;
      victim = nullptr;
    }
  };
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject& v = world.CreateObject("V");
  // A Ref turns empty when its target is destroyed, whereas the plain reference v dangles after
  // the second frame.
  engine::Ref<Probe> probe = &v.AddComponent<Probe>(j, "V", false);
  world.CreateObject("V/child", &v.GetTransform()).AddComponent<Probe>(j, "child", false);
  Killer& killer = world.CreateObject("K").AddComponent<Killer>();
  world.Frame(test::kStep);
  j.clear();
  killer.victim = &v;
  world.Frame(test::kStep);
  EXPECT_TRUE(killer.victimStillThere);
  // The whole subtree is disabled, parent first, before any of it is destroyed. A component can
  // therefore still reach its parent or child from OnDisable.
  EXPECT_EQ(j, (Journal{"V.OnDisable", "child.OnDisable", "V.OnDestroy", "child.OnDestroy"}));
  EXPECT_FALSE(probe);
  EXPECT_EQ(world.Find("V"), nullptr);
  EXPECT_EQ(world.Find("V/child"), nullptr);
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheObject) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject& go = world.CreateObject("A");
  engine::Ref<Probe> probe = &go.AddComponent<Probe>(j, "A", false);
  // Outside a frame the component is gone by the time Destroy returns, with OnDisable run before
  // OnDestroy; no Frame call is needed.
  world.Destroy(*probe);
  EXPECT_FALSE(probe);
  EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

// An object that destroys itself from Awake goes at the end of the frame, or outside a
// frame once the call that woke it is over, never while its components are being walked.
TEST(Lifecycle, ADestroyAskedForInAwakeOutsideAFrameWaitsForTheOutermostCall) {
  struct SelfDestroy : engine::Component {
    void Awake() override { GetWorld().Destroy(Owner()); }
  };
  Journal j;
  World world;
  world.Scenes().Register("Level", [&](engine::Scene& scene) {
    GameObject& o = scene.CreateObject("Doomed");
    // This component asks for the destroy before the probe beside it is woken. The probe must
    // still get Awake, OnEnable and Start, and then be disabled and destroyed at the end of that
    // frame.
    o.AddComponent<SelfDestroy>();
    o.AddComponent<Probe>(j, "after", false);
    scene.CreateObject("Other").AddComponent<Probe>(j, "other", false);
  });
  world.Scenes().LoadScene("Level");
  world.Frame(test::kStep);
  EXPECT_EQ(world.Find("Doomed"), nullptr);
  ASSERT_NE(world.Find("Other"), nullptr);

  engine::Ref<GameObject> loose = &world.CreateObject("Loose");
  loose->AddComponent<Probe>(j, "loose", false);
  // The object is gone when this call returns, so the component reference it yields must not be
  // used; only the Ref can tell.
  loose->AddComponent<SelfDestroy>();
  EXPECT_FALSE(loose);
  // In a frame it goes at the frame's end, as every destroy does.
  EXPECT_EQ(j, (Journal{"after.Awake", "after.OnEnable", "other.Awake", "other.OnEnable",
                        "after.Start", "other.Start", "after.OnDisable", "after.OnDestroy",
                        "loose.Awake", "loose.OnEnable", "loose.OnDisable", "loose.OnDestroy"}));
}

TEST(Lifecycle, TearingDownTheWorldRunsOnDisableSoListenersCanLeave) {
  Journal j;
  {
    // The inner scope ends the world while the journal is still there to be compared.
    World world;
    world.CreateObject("A").AddComponent<Probe>(j, "A", false);
  }
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

}  // namespace

namespace {

// A system the world owns; components leave it in OnDisable, even at teardown.
struct Registry {
  // Counts the members now enabled. The destructor copies it out through finalCount, which is the
  // only way to see the number once the world has destroyed the registry.
  int members = 0;
  int* finalCount;
  explicit Registry(int* out) : finalCount(out) {}
  ~Registry() { *finalCount = members; }
};

// Uses the registry without a null check, so the system has to be added before a Member is
// enabled, and has to stay until the last one is disabled.
struct Member : engine::Component {
  void OnEnable() override { ++GetWorld().GetSystem<Registry>()->members; }
  void OnDisable() override { --GetWorld().GetSystem<Registry>()->members; }
};

TEST(Systems, OutliveEverySceneObject) {
  // Starts at -1 so that a registry destructor that never ran is not mistaken for a count of 0.
  int finalCount = -1;
  {
    World world;
    Registry& registry = world.AddSystem<Registry>(&finalCount);
    EXPECT_EQ(world.GetSystem<Registry>(), &registry);
    EXPECT_EQ(world.GetSystem<int>(), nullptr);
    world.CreateObject("A").AddComponent<Member>();
    world.CreateObject("B").AddComponent<Member>();
    EXPECT_EQ(registry.members, 2);
  }
  // Had the registry gone before the objects, it would have written 2, both members still being
  // counted.
  EXPECT_EQ(finalCount, 0);
}

}  // namespace
