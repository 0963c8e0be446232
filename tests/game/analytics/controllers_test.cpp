/*
 * Runs the two analytics controllers in a world and checks what they send and when. The
 * game-analytics tests advance time by frames and use a store file to carry the first-run flag
 * from one start to the next. The app-analytics tests wait in real time instead, because the
 * dependency check answers on another thread. Their initialized flag is static and is shared by
 * all worlds, so the fixture clears it around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../../engine/store/scratch_dir.h"
#include "../../sdk/analytics/locked_log.h"
#include "Analytics/FirebaseAnalyticController.h"
#include "Analytics/GameAnalyticController.h"
#include "Storage/AnalyticsDatabase.h"
#include "engine/device/device_facts.h"
#include "engine/store/world_store.h"
#include "recorded_events.h"

namespace KX::Analytic {
// Clears the static flag, which would otherwise outlive its world and let a later test send before
// its own check was answered.
struct FirebaseAnalyticControllerTestAccess {
  static void Reset() { FirebaseAnalyticController::isInitialized = false; }
};
}  // namespace KX::Analytic

namespace {

using KX::Analytic::FirebaseAnalyticController;
using KX::Analytic::GameAnalyticController;
using test::Expected;

constexpr double kStep = 1.0 / 60.0;

// One start of the app on a given store file. Two of these on the same file, one after the other,
// act as a restart.
struct AppRun : test::RecordedEvents {
  explicit AppRun(const std::filesystem::path& storeFile) {
    // The store is in place before a test adds its controller, so the controller finds the flag
    // left by an earlier run.
    engine::UseStore(world, engine::KeyValueStore::Open(storeFile).store);
    engine::Device(world).SetScreen({1080, 2400});
  }
  void PlayFor(double seconds) {
    // Runs whole frames until the time is covered, so it can go slightly past `seconds`.
    for (double t = 0; t < seconds; t += kStep) world.Frame(kStep);
  }
};

// A fresh install sends "first_open" then "device_resolution" half a second after the
// controller's first frame, and stores the flag as false; the next start sends only
// "device_resolution".
TEST(GameAnalyticControllerTest, FirstOpenOnTheFirstRunOnlyAndTheResolutionOnEvery) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  const char* resolution =
      R"({"service":"game_analytics","name":"device_resolution","fields":{"resolution":"1080x2400"}})";
  {
    // The enclosing block ends this run, and its world with it, before the second run opens the
    // same file.
    AppRun first(dir / "store.sqlite");
    first.world.CreateObject("GA").AddComponent<GameAnalyticController>();
    first.PlayFor(0.45);
    EXPECT_TRUE(first.events.empty());
    first.PlayFor(0.1);
    EXPECT_EQ(
        first.Reported(),
        Expected((std::string(R"([{"service":"game_analytics","name":"first_open","fields":{}},)") +
                  resolution + "]")
                     .c_str()));
    ASSERT_EQ(first.events.size(), 2u);
    // The half second counts from the first frame, so about 0.517 is expected, give or take two
    // frames.
    EXPECT_NEAR(first.events[0].t, 0.5 + kStep, 2 * kStep);
    EXPECT_EQ(engine::Store(first.world).GetInt("IS_FIRST_OPEN"), 0);
    // Another second of frames shows that the events are sent once and not repeated.
    first.PlayFor(1.0);
    EXPECT_EQ(first.events.size(), 2u);
  }
  AppRun second(dir / "store.sqlite");
  second.world.CreateObject("GA").AddComponent<GameAnalyticController>();
  second.PlayFor(0.6);
  EXPECT_EQ(second.Reported(), Expected((std::string("[") + resolution + "]").c_str()));
}

TEST(GameAnalyticControllerTest, ARemoteConfigUpdateChangesNoValue) {
  engine::LogCapture quiet;
  test::RecordedEvents run;
  auto& controller = run.world.CreateObject("GA").AddComponent<GameAnalyticController>();
  run.world.Frame(kStep);
  ASSERT_NE(controller.Remote(), nullptr);
  sdk::Analytics(run.world).Game().RaiseRemoteConfigsUpdated();
  // Asked for again after the update, so the checks see whatever the controller holds now.
  const auto* remote = controller.Remote();
  EXPECT_EQ(remote->GameplayToShowInterAd(), 1);
  EXPECT_FALSE(remote->FocusAd());
  EXPECT_EQ(remote->NumToShowReview(), 5);
  EXPECT_FALSE(remote->IsAdOn());
  EXPECT_EQ(remote->NumShowInterAtPause(), 3);
  using Config = KX::Analytic::RemoteConfig::GameAnalyticRemoteConfig;
  EXPECT_EQ(Config::CastVale<float>("2.5"), 2.5f);
  // Text that doesn't parse gives an empty optional, not a zero that could pass for a real value.
  EXPECT_EQ(Config::CastVale<int>("x"), std::nullopt);
  EXPECT_EQ(Config::CastVale<bool>("True"), true);
}

// Polls about once a millisecond for up to five seconds. The test runs once more after the loop,
// so a condition that comes true right at the deadline still counts.
bool Eventually(const std::function<bool()>& test) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!test() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return test();
}

struct AppAnalyticsStart : ::testing::Test {
  engine::LogCapture quiet;
  test::LockedLog log;
  // Reset before the test as well as after it, so the result doesn't depend on which tests ran
  // earlier.
  void SetUp() override { KX::Analytic::FirebaseAnalyticControllerTestAccess::Reset(); }
  void TearDown() override { KX::Analytic::FirebaseAnalyticControllerTestAccess::Reset(); }
};

// The dependency check answers on the service's thread; only then do the controller's
// sends go out. Before, and after a failed check, they are dropped with a log line.
TEST_F(AppAnalyticsStart, SendsWaitForASuccessfulDependencyCheck) {
  engine::World world;
  sdk::InstallAnalytics(world, {});
  std::vector<sdk::AnalyticsEvent> events;
  sdk::Analytics(world).Recorder().SetObserver([&](const auto& e) { events.push_back(e); });
  FirebaseAnalyticController::TrackingAdRevenue(0.5, "unit", "INTER", "exact", "net", "place");
  EXPECT_TRUE(log.Has(engine::LogLevel::Log, "event \"ad_impression\" dropped"));

  // No frame is run in this test: adding the component is enough to start the check, and the
  // answer comes from the service's thread.
  world.CreateObject("Firebase").AddComponent<FirebaseAnalyticController>();
  ASSERT_TRUE(Eventually([] { return FirebaseAnalyticController::IsInitialized(); }));
  FirebaseAnalyticController::TrackingAdRevenue(0.5, "unit", "INTER", "exact", "net", "place");
  FirebaseAnalyticController::TrackingLevelEnd("3", "normal", "1");
  // Three sends were made, but the one before the check was dropped and not kept for later.
  ASSERT_EQ(events.size(), 2u);
  nlohmann::ordered_json reported = nlohmann::ordered_json::array();
  for (const auto& e : events) reported.push_back(sdk::ReportJson(e));
  // Times differ from run to run, so they are removed before comparing.
  for (auto& e : reported) e.erase("t");
  EXPECT_EQ(reported, Expected(R"([
    {"service":"app_analytics","name":"ad_impression","fields":{"ad_platform":"AppLovin",
     "ad_source":"net","ad_unit_name":"unit","ad_format":"INTER","value":0.5,"currency":"USD"}},
    {"service":"app_analytics","name":"level_end","fields":{"level_name":"3","level_mode":"normal",
     "success":"1"}}])"));
}

TEST_F(AppAnalyticsStart, AFailedCheckIsLoggedWithItsStatusAndLeavesTheFlagFalse) {
  engine::World world;
  sdk::AnalyticsOptions options;
  options.appDependencyStatus = sdk::DependencyStatus::UnavailableMissing;
  sdk::InstallAnalytics(world, options);
  world.CreateObject("Firebase").AddComponent<FirebaseAnalyticController>();
  // The log line shows that the answer has arrived. Without this wait the flag would be false
  // simply because the check was still running.
  ASSERT_TRUE(Eventually(
      [&] { return log.Has(engine::LogLevel::Log, "can not fix dependency with status: 3"); }));
  EXPECT_FALSE(FirebaseAnalyticController::IsInitialized());
}

}  // namespace
