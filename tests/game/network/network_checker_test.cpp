/*
 * Builds the connection checker and its popup, switches the simulated reachability and steps
 * frames on the unscaled clock to see when the popup opens, freezes play and lets it go again. A
 * periodic check pushes ShowNetworkError, and the open popup holds the time scale at 0 until it
 * has shrunk away, when the earlier scale returns. A close press takes effect only while the
 * device is online. The last test feeds in broken content, which must throw and leave neither
 * objects nor registrations.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Common/EventDispatcher.h"
#include "InternetChecker/NetworkHub/NetworkCheckerHub.h"
#include "InternetChecker/NetworkHub/NetworkPopup.h"
#include "Level/Content/ContentNode.h"
#include "engine/device/device_facts.h"
#include "engine/settings.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_button.h"
#include "engine/world.h"

namespace {

using engine::Reachability;

constexpr double kStep = 0.05;  // exact in binary multiples, so check times are clear

// Starts from a complete, valid popup and lays `changes` over it as a JSON merge patch: nested
// objects are merged key by key, so {"close_button": {"color": "blue"}} alters one field, and a
// null removes its key.
ContentNode PopupContent(const nlohmann::json& changes = nlohmann::json::object()) {
  auto json = std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({
    "recheck_seconds": 1, "scale_seconds": 0.5, "sort_order": 100,
    "backdrop_color": "#00000080",
    "panel": {"size": [400, 300], "color": "#ffffff", "corner_radius": 10},
    "title": {"text": "No connection", "font_size": 40, "color": "#000000",
              "position": [0, -80], "size": [380, 60]},
    "message": {"text": "Check", "font_size": 20, "color": "#000000",
                "position": [0, 0], "size": [380, 60]},
    "close_button": {"name": "NetworkCloseButton", "text": "Close", "font_size": 30,
                     "size": [200, 70], "position": [0, 90], "color": "#0000ff",
                     "text_color": "#ffffff", "corner_radius": 8}})"));
  json->merge_patch(changes);
  return ContentNode(json, "test popup");
}

// Records how far the scaled and real-time things have got.
class Watcher : public engine::Component {
 public:
  bool scaledWaitDone = false;
  bool realWaitDone = false;
  float value = 0;

 protected:
  void Start() override {
    StartRoutine(Scaled());
    StartRoutine(Real());
    // Ten units in ten seconds make the value read as seconds of scaled time: 1.5 s at half speed
    // gives about 0.75.
    engine::Tweens(GetWorld()).Value(Owner(), 0.f, 10.f, 10.f, [this](float v) { value = v; });
  }

 private:
  engine::Routine Scaled() {
    co_await engine::WaitForSeconds{3.f};
    scaledWaitDone = true;
  }
  engine::Routine Real() {
    co_await engine::WaitForSecondsRealtime{3.f};
    realWaitDone = true;
  }
};

struct NetworkCheckerTest : ::testing::Test {
  engine::World world;
  // Taken from the world, so it must stay declared below it.
  engine::DeviceFacts& device = engine::Device(world);
  NetworkCheckerNodes nodes;

  void SetUp() override {
    // Set before the checker is built, so that the first check already finds a connection.
    device.SetSimulatedReachability(Reachability::LocalNetwork);
    nodes = BuildNetworkChecker(world, PopupContent());
  }
  // Frames until the unscaled clock reaches `seconds`.
  void RunUntil(double seconds) {
    while (world.GetClock().UnscaledTime() + 1e-9 < seconds) world.Frame(kStep);
  }
  bool Shown() const { return nodes.hub->Owner().ActiveInHierarchy(); }
};

TEST_F(NetworkCheckerTest, OfflinePlayStandsStillWhileRealTimeGoesOnAndTheScaleComesBack) {
  Watcher& watcher = world.CreateObject("Watcher").AddComponent<Watcher>();
  // A scale other than 1 tells restoring the earlier value apart from simply resetting it to 1.
  world.GetClock().SetTimeScale(0.5f);
  RunUntil(1.5);
  EXPECT_FALSE(Shown());
  const float before = watcher.value;
  EXPECT_NEAR(before, 0.75f, 0.03f);

  device.SetSimulatedReachability(Reachability::None);
  // Checks run at the first frame (0.05 s) and every second of real time after it.
  RunUntil(2.0);
  // Checks fall at 0.05, 1.05 and 2.05 s, so the lost connection is not noticed at 2.0 s but is by
  // 2.1 s.
  EXPECT_FALSE(nodes.hub->IsOpen()) << "opens at the next check, not before";
  RunUntil(2.1);
  ASSERT_TRUE(nodes.hub->IsOpen());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(world.GetClock().TimeScale(), 0.f);
  const float frozenValue = watcher.value;
  const double frozenTime = world.GetClock().Time();

  RunUntil(4.0);
  EXPECT_EQ(watcher.value, frozenValue);
  EXPECT_EQ(world.GetClock().Time(), frozenTime);
  // By 4.0 s the real wait of 3 s has run out, while the scaled one has only about 1 s of play
  // behind it.
  EXPECT_FALSE(watcher.scaledWaitDone);
  EXPECT_TRUE(watcher.realWaitDone) << "real-time waits go on while play is frozen";
  EXPECT_NEAR(nodes.hub->main->LocalScale().x, 1.f, 1e-5f) << "grown in on real time";

  // Close while still offline does nothing.
  nodes.closeButton->Press();
  RunUntil(5.0);
  EXPECT_TRUE(nodes.hub->IsOpen());
  // Shows that the press was ignored outright and did not start a shrink that is still running.
  EXPECT_FALSE(nodes.hub->IsClosing());
  EXPECT_EQ(world.GetClock().TimeScale(), 0.f);

  // Back online the popup stays until it is closed, then shrinks away in 0.5 s.
  device.SetSimulatedReachability(Reachability::MobileData);
  RunUntil(6.0);
  EXPECT_TRUE(nodes.hub->IsOpen());
  nodes.closeButton->Press();
  // The press came at 6.0 s and the shrink takes 0.5 s, so the popup is still open at 6.45 s and
  // play stays frozen until it has gone.
  RunUntil(6.45);
  EXPECT_TRUE(nodes.hub->IsOpen());
  EXPECT_EQ(world.GetClock().TimeScale(), 0.f);
  RunUntil(6.5);
  EXPECT_FALSE(nodes.hub->IsOpen());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(world.GetClock().TimeScale(), 0.5f);
  EXPECT_EQ(watcher.value, frozenValue);
  RunUntil(7.55);
  // From 6.5 to 7.55 s is 1.05 s of real time, which at half speed is about 0.525 of play and
  // within the tolerance.
  EXPECT_NEAR(watcher.value, frozenValue + 0.5f, 0.03f) << "play resumes at half speed";
}

TEST_F(NetworkCheckerTest, OfflineAtStartUpOpensAtTheFirstCheckAndRepeatsAreIgnored) {
  device.SetSimulatedReachability(Reachability::None);
  world.Frame(kStep);
  ASSERT_TRUE(nodes.hub->IsOpen());
  EXPECT_EQ(world.GetClock().TimeScale(), 0.f);
  // Later checks push again while the popup is open: the remembered scale stays 1.
  RunUntil(3.0);
  device.SetSimulatedReachability(Reachability::LocalNetwork);
  nodes.closeButton->Press();
  nodes.closeButton->Press();  // a second press while it shrinks changes nothing
  RunUntil(3.6);
  EXPECT_FALSE(nodes.hub->IsOpen());
  // If a repeated push stored the scale again, it would store the 0 of the frozen game, and
  // closing would leave play standing still.
  EXPECT_EQ(world.GetClock().TimeScale(), 1.f);
  // Offline again: it opens again at the next check.
  device.SetSimulatedReachability(Reachability::None);
  // The next check falls at about 4.05 s, well inside this wait.
  RunUntil(4.5);
  EXPECT_TRUE(nodes.hub->IsOpen());
}

TEST_F(NetworkCheckerTest, TheSettingForcesOfflineWhateverTheDeviceSays) {
  engine::Settings settings;
  settings.Set("device.offline", "true");
  // The fixture has already simulated a local network, so the popup can open only if the setting
  // wins over it.
  device.ApplySettings(settings);
  world.Frame(kStep);
  EXPECT_TRUE(nodes.hub->IsOpen());
  nodes.closeButton->Press();
  RunUntil(2.0);
  EXPECT_TRUE(nodes.hub->IsOpen());
}

TEST_F(NetworkCheckerTest, CheckerAndPopupSurviveSceneLoadsAndTheHubLeavesTheRegistryWithIt) {
  world.Scenes().Register("MainScene", [](engine::Scene& scene) { scene.CreateObject("Board"); });
  world.Frame(kStep);
  world.Scenes().LoadScene("MainScene");
  // A frame between the two loads lets the first one take place, so the checker goes through two
  // scene changes.
  world.Frame(kStep);
  world.Scenes().LoadScene("MainScene");
  device.SetSimulatedReachability(Reachability::None);
  RunUntil(1.05);
  EXPECT_TRUE(nodes.hub->IsOpen());
  EXPECT_EQ(&nodes.root->GetScene(), &world.Scenes().PersistentScene());

  EXPECT_TRUE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
  world.Destroy(*nodes.root);
  // No frame runs after Destroy, so the registration has to go within that call.
  EXPECT_FALSE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
}

TEST(NetworkPopupContent, AFaultNamesTheKeyAndLeavesNothingBehind) {
  // One case each for a missing key, a number out of range, a wrong type and a bad value in a
  // nested object, whose key is expected as a dotted path.
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {{{"panel", nullptr}}, "panel"},
      {{{"recheck_seconds", 0}}, "recheck_seconds"},
      {{{"scale_seconds", "slow"}}, "scale_seconds"},
      {{{"close_button", {{"color", "blue"}}}}, "close_button.color"},
  };
  for (const auto& [change, key] : cases) {
    SCOPED_TRACE(key);
    engine::World world;
    try {
      BuildNetworkChecker(world, PopupContent(change));
      // Reached only when the build returns without throwing.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("test popup"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.Find("NetworkChecker"), nullptr);
    // The dispatcher is shared by the whole process, so a registration left by a failed build
    // would outlast this case's world.
    EXPECT_FALSE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
  }
}

}  // namespace
