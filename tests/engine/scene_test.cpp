/*
 * Checks how scenes are loaded, replaced, added and unloaded by name, and that object and renderer
 * lists keep their order through removals. The fixture registers three builders, each making one
 * root object whose probe writes its lifecycle calls to a shared journal. Loading a registered
 * scene takes effect in a later frame, so tests request, run frames and then compare the journal,
 * the active scene and what can be found by name. The last two tests use a world of their own and
 * no registered scenes.
 */
#include <gtest/gtest.h>

#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "probe.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::World;
using test::Journal;
using test::Probe;

struct SceneTest : ::testing::Test {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;

  SceneTest() {
    for (const char* name : {"Start", "Tracking", "MainScene"}) {
      // The builder runs at each load, after this loop has ended, so it copies the pointer name;
      // that points to a string literal, which stays valid.
      world.Scenes().Register(name, [this, name](engine::Scene& scene) {
        scene.CreateObject(std::string(name) + "Root").AddComponent<Probe>(j, name, false);
      });
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(test::kStep);
  }
};

TEST_F(SceneTest, ASingleLoadReplacesTheScenesButKeepsSurvivors) {
  world.Scenes().LoadScene("Start");
  Frames(1);
  GameObject& service = world.CreateObject("Service");
  service.AddComponent<Probe>(j, "Service", false);
  world.DontDestroyOnLoad(service);
  // Lets the service's own lifecycle lines come out before the journal is cleared, so that a later
  // one could only come from the load.
  Frames(1);
  engine::Ref<GameObject> startRoot = world.Find("StartRoot");
  j.clear();

  world.Scenes().LoadScene("MainScene");
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "Start");  // takes effect next frame
  Frames(1);
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "MainScene");
  EXPECT_FALSE(startRoot);
  EXPECT_NE(world.Find("Service"), nullptr);
  EXPECT_TRUE(service.ActiveInHierarchy());
  // The old scene is torn down before the new one wakes. The absence of a Service line shows that
  // the survivor was neither disabled nor woken again.
  EXPECT_EQ(j, (Journal{"Start.OnDisable", "Start.OnDestroy", "MainScene.Awake",
                        "MainScene.OnEnable", "MainScene.Start"}));
}

TEST_F(SceneTest, ReloadingTheActiveSceneBuildsItAfresh) {
  world.Scenes().LoadScene("MainScene");
  Frames(1);
  engine::Ref<GameObject> first = world.Find("MainSceneRoot");
  world.Scenes().LoadScene("MainScene");
  Frames(1);
  // The name alone could not tell old from new; the Ref to the first root turns false once that
  // object is destroyed.
  EXPECT_FALSE(first);
  ASSERT_NE(world.Find("MainSceneRoot"), nullptr);
  EXPECT_EQ(world.Scenes().LoadedScenes().size(), 1u);
}

TEST_F(SceneTest, AnAdditiveLoadKeepsTheActiveScene) {
  world.Scenes().LoadScene("Start");
  world.Scenes().LoadScene("Tracking", LoadSceneMode::Additive);
  // Both requests are carried out in this one frame, in the order made; reversed, the single load
  // would have removed Tracking.
  Frames(1);
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "Start");
  EXPECT_NE(world.Find("StartRoot"), nullptr);
  EXPECT_NE(world.Find("TrackingRoot"), nullptr);
}

TEST_F(SceneTest, HeldActivationStopsAtNineTenthsAndWakesNothingUntilAllowed) {
  auto load = world.Scenes().LoadSceneAsync("MainScene");
  load->SetAllowSceneActivation(false);
  EXPECT_FLOAT_EQ(load->Progress(), 0.f);
  // Progress rises to 0.9 while activation is held; the last tenth is the activation itself.
  Frames(3);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(world.Find("MainSceneRoot"), nullptr);  // staged, not loaded

  load->SetAllowSceneActivation(true);
  Frames(1);
  EXPECT_FLOAT_EQ(load->Progress(), 1.f);
  EXPECT_TRUE(load->IsDone());
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "MainScene");
  EXPECT_EQ(j, (Journal{"MainScene.Awake", "MainScene.OnEnable", "MainScene.Start"}));
}

TEST_F(SceneTest, ARoutineCanWaitForAnAsyncLoad) {
  struct Loader : engine::Component {
    Journal* j;
    explicit Loader(Journal& journal) : j(&journal) {}
    engine::Routine Load() {
      // Kept as a local so the load handle lives in the coroutine frame for as long as the wait
      // refers to it.
      auto load = GetWorld().Scenes().LoadSceneAsync("Tracking", LoadSceneMode::Additive);
      co_await engine::WaitFor{*load};
      j->push_back("loaded");
    }
    void Start() override { StartRoutine(Load()); }
  };
  GameObject& boot = world.CreateObject("Boot");
  boot.AddComponent<Loader>(j);
  world.DontDestroyOnLoad(boot);
  Frames(3);
  EXPECT_EQ(j, (Journal{"Tracking.Awake", "Tracking.OnEnable", "Tracking.Start", "loaded"}));
}

TEST_F(SceneTest, AnUnknownSceneFailsWithAClearError) {
  engine::LogCapture log;
  auto load = world.Scenes().LoadSceneAsync("Nowhere");
  // A name without a builder fails within the call, so done and failed hold before a frame runs.
  EXPECT_TRUE(load->IsDone());
  EXPECT_TRUE(load->Failed());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Nowhere'"));
  Frames(1);
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "Untitled");
}

TEST_F(SceneTest, UnloadingRemovesOneScene) {
  world.Scenes().LoadScene("Start");
  world.Scenes().LoadScene("Tracking", LoadSceneMode::Additive);
  Frames(1);
  world.Scenes().UnloadScene("Tracking");
  Frames(1);
  EXPECT_EQ(world.Find("TrackingRoot"), nullptr);
  EXPECT_NE(world.Find("StartRoot"), nullptr);
}

}  // namespace

namespace {

// Destroying most of a scene's objects one by one (as a teardown does) leaves the
// rest in the order they came: a name is found on the first object that has it,
// and the count follows.
TEST(SceneObjects, DestroyingManyKeepsTheRestInOrder) {
  World world;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 300; ++i)
    objects.push_back(&world.CreateObject(i % 3 == 0 ? "Kept" : "Gone" + std::to_string(i)));
  engine::Scene& scene = objects.front()->GetScene();
  const size_t before = scene.ObjectCount();
  // Of 300 objects 100 are Kept and 200 have unique names; Gone200 is spared (200 % 3 is 2), so
  // 199 are destroyed, working backwards.
  for (int i = 299; i >= 0; --i)
    if (i % 3 != 0 && i != 200) world.Destroy(*objects[static_cast<size_t>(i)]);
  world.Frame(test::kStep);
  EXPECT_EQ(scene.ObjectCount(), before - 199);
  EXPECT_EQ(world.Find("Kept"), objects[0]);
  EXPECT_EQ(world.Find("Gone200"), objects[200]);
  world.Destroy(*objects[0]);
  world.Frame(test::kStep);
  EXPECT_EQ(world.Find("Kept"), objects[3]) << "the next in creation order";
  EXPECT_EQ(world.Find("Gone1"), nullptr);
}

// Renderers leave the draw lists when disabled and the rest keep their order.
TEST(SceneObjects, DrawListsKeepTheirOrderThroughRemovals) {
  World world;
  std::vector<engine::MeshRenderer*> meshes;
  for (int i = 0; i < 10; ++i)
    meshes.push_back(
        &world.CreateObject("M" + std::to_string(i)).AddComponent<engine::MeshRenderer>());
  world.Frame(test::kStep);
  // Removal leaves 0, 2, 3, 6, 7, 8, and then 4 is appended. No frame runs before the list is
  // read, so each change must show at once.
  for (int i : {1, 4, 5, 9}) meshes[static_cast<size_t>(i)]->Owner().SetActive(false);
  meshes[4]->Owner().SetActive(true);  // back, at the end
  const std::vector<engine::MeshRenderer*> expected{meshes[0], meshes[2], meshes[3], meshes[6],
                                                    meshes[7], meshes[8], meshes[4]};
  EXPECT_EQ(engine::Render(world).Meshes(), expected);
}

}  // namespace
