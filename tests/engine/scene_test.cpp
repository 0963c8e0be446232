#include <gtest/gtest.h>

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
  EXPECT_EQ(j, (Journal{"Start.OnDisable", "Start.OnDestroy", "MainScene.Awake",
                        "MainScene.OnEnable", "MainScene.Start"}));
}

TEST_F(SceneTest, ReloadingTheActiveSceneBuildsItAfresh) {
  world.Scenes().LoadScene("MainScene");
  Frames(1);
  engine::Ref<GameObject> first = world.Find("MainSceneRoot");
  world.Scenes().LoadScene("MainScene");
  Frames(1);
  EXPECT_FALSE(first);
  ASSERT_NE(world.Find("MainSceneRoot"), nullptr);
  EXPECT_EQ(world.Scenes().LoadedScenes().size(), 1u);
}

TEST_F(SceneTest, AnAdditiveLoadKeepsTheActiveScene) {
  world.Scenes().LoadScene("Start");
  world.Scenes().LoadScene("Tracking", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "Start");
  EXPECT_NE(world.Find("StartRoot"), nullptr);
  EXPECT_NE(world.Find("TrackingRoot"), nullptr);
}

TEST_F(SceneTest, HeldActivationStopsAtNineTenthsAndWakesNothingUntilAllowed) {
  auto load = world.Scenes().LoadSceneAsync("MainScene");
  load->SetAllowSceneActivation(false);
  EXPECT_FLOAT_EQ(load->Progress(), 0.f);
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
