// Start-up through the loading bar and the services' scene to the first level,
// and the reload behind the loading screen with its activation held.

#include "Loading/Loading.h"

#include "Monetization/AdsController.h"
#include "Storage/Db.h"
#include "engine/game_object.h"
#include "engine/ui/ui_graphics.h"
#include "play_fixture.h"

namespace play {
namespace {

TEST_F(PlayFixture, StartUpReachesTheStoredLevelWithTheServicesRegisteredFirst) {
  Game game(*assets, *content);
  engine::World& world = game.World();
  std::vector<std::string> activated;
  // Names are collected in activation order, and the services are checked inside the level's own
  // activation; a check after the run would pass even if they came too late.
  world.Scenes().OnActivated.Add(engine::ListenerKey::Of(this, 0), [&](const std::string& name) {
    activated.push_back(name);
    if (name == kLevelScene) {
      // The level controller wakes during this activation; the services must be there.
      EXPECT_NE(AdsController::Instance(), nullptr);
      EXPECT_NE(Storage::Db::storage, nullptr);
      EXPECT_NE(KX::Ad::ApplovinMaxController::Instance(), nullptr);
      EXPECT_NE(services::Remote(), nullptr);
      EXPECT_NE(services::Tracking(), nullptr);
    }
  });
  world.Scenes().LoadScene(kStartupScene);
  // The wait is read from the content, so the two runs below stop about 0.1 s before it and 0.2 s
  // after it whatever the file says.
  const float startup = content->Node()["loading"]["startup_seconds"].Float();
  game.Run(startup - 0.1);
  EXPECT_EQ(game.main.controller, nullptr) << "still on the start-up screen";
  game.Run(0.3);
  ASSERT_NE(game.main.controller, nullptr);
  EXPECT_EQ(world.Scenes().ActiveSceneName(), kLevelScene);
  EXPECT_EQ(game.Level().CurrentLevel(), 1) << "a first run plays the tutorial";
  EXPECT_EQ(game.Sent("level started"), 1);
  const std::vector<std::string> expected = {kStartupScene, kTrackingScene, kLevelScene};
  EXPECT_EQ(activated, expected);
  EXPECT_EQ(world.Scenes().GetScene(kStartupScene), nullptr) << "replaced by the level";
  // The listener refers to a local vector that is destroyed before the run, so it is taken off
  // first.
  world.Scenes().OnActivated.Remove(engine::ListenerKey::Of(this, 0));
}

TEST_F(PlayFixture, TheStartUpBarReachesNinetyPercentAndStandsStillWhileTimeIsFrozen) {
  Game game(*assets, *content);
  engine::World& world = game.World();
  world.Scenes().Register("Bar", [](engine::Scene& scene) {
    engine::GameObject& object = scene.CreateObject("LoadingScene");
    auto& slider = object.AddComponent<engine::UiSlider>();
    auto& loading = object.AddComponent<LoadingScene>();
    loading._progressSlider = &slider;
    loading._loadingTime = 3;
  });
  world.Scenes().LoadScene("Bar");
  game.Frame();
  auto* slider = world.FindComponent<engine::UiSlider>();
  ASSERT_NE(slider, nullptr);
  world.GetClock().SetTimeScale(0);
  // Five frozen seconds exceed the three of the loading time, so a wait on real time would have
  // opened the level here.
  game.Run(5);
  EXPECT_NEAR(slider->Value(), 0.f, 1e-5f) << "one frame's worth, before the freeze";
  EXPECT_EQ(game.main.controller, nullptr) << "the wait counts game time";
  world.GetClock().SetTimeScale(1);
  // Half of the three seconds: the bar should be near half of 0.9, that is 0.45, and the bounds
  // leave slack on both sides.
  game.Run(1.5);
  EXPECT_GT(slider->Value(), 0.3f);
  EXPECT_LT(slider->Value(), 0.6f);
  game.Run(1.45);
  EXPECT_NEAR(slider->Value(), 0.9f, 0.01f);
  // The runs now add up to 3.15 s, past the loading time, so the level opens. The slider isn't
  // read again, as its scene may be gone.
  game.Run(0.2);
  EXPECT_NE(game.main.controller, nullptr);
}

TEST(LoadingScreen, TheBarFollowsTheLoadAndTheHeldActivationIsLetThrough) {
  engine::LogCapture logs;
  engine::World world;
  int built = 0;
  world.Scenes().Register("Level", [&](engine::Scene& scene) {
    ++built;
    engine::GameObject& root = scene.CreateObject("Root");
    auto& bar = root.AddComponent<engine::UiSlider>();
    auto& screen = scene.CreateObject("LoadingScreen");
    auto& win = scene.CreateObject("WinScreen");
    auto& loading = root.AddComponent<Loading>();
    loading._progressBar = &bar;
    loading._loadingScreen = &screen;
    loading._winScreen = &win;
  });
  world.Scenes().LoadScene("Level");
  world.Frame(1.0 / 60);
  auto* loading = world.FindComponent<Loading>();
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(world.Find("LoadingScreen")->ActiveSelf()) << "hidden when its scene starts";
  engine::UiSlider* bar = loading->_progressBar;
  loading->LoadSceneWithLoadingScreen("Level");
  EXPECT_TRUE(world.Find("LoadingScreen")->ActiveSelf());
  EXPECT_FALSE(world.Find("WinScreen")->ActiveSelf());
  world.Frame(1.0 / 60);  // built in the background with its activation held: 0.9
  // The bar shows the progress divided by 0.9, here 0.9 / 0.9 = 1. It belongs to the old scene, so
  // it is read before the frames that activate the new one.
  EXPECT_FLOAT_EQ(bar->Value(), 1.f) << "0.9 of the load shows a full bar";
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  // One build for the first load and one for the reload; letting the held activation through must
  // not build the scene again.
  EXPECT_EQ(built, 2);
  Loading* fresh = world.FindComponent<Loading>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, loading) << "the new scene's own";
}

TEST(LoadingScreen, WithoutScreensOrBarTheReloadTouchesNothing) {
  engine::LogCapture logs;
  engine::World world;
  world.Scenes().Register("Level", [](engine::Scene& scene) {
    // The win screen exists but isn't handed to the component, so it must stay active: the reload
    // hides only what it was given.
    scene.CreateObject("WinScreen");
    scene.CreateObject("Root").AddComponent<Loading>();
  });
  world.Scenes().LoadScene("Level");
  world.Frame(1.0 / 60);
  world.FindComponent<Loading>()->LoadSceneWithLoadingScreen("Level");
  EXPECT_TRUE(world.Find("WinScreen")->ActiveSelf());
  // Four frames let the background load and the activation finish.
  for (int i = 0; i < 4; ++i) world.Frame(1.0 / 60);
  EXPECT_NE(world.FindComponent<Loading>(), nullptr);
}

}  // namespace
}  // namespace play
