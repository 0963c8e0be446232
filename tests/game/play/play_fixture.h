#pragma once
// The game's scenes from the content folder, opened on a stored level, with a
// level file written in the test when it wants its own board.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Common/GameServices.h"
#include "Configuration/GroupManager.h"
#include "Event/RaiseEventSO.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/MainScene.h"
#include "Monetization/ApplovinMaxController.h"
#include "PickupPoint/UnlockSlot.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "app/ad_services.h"
#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/multicast.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_recorder.h"

namespace play {

using nlohmann::json;

inline json At(float x, float y, float z) {
  return {{"x", x}, {"y", y}, {"z", z}};
}

// A boat facing the docks (its way out runs to the top edge).
inline json Boat(const std::string& name, float x, float z, const std::string& group) {
  return {{"Name", name},
          {"Position", At(x, 0, z)},
          {"Rotation", {{"x", 0}, {"y", 1}, {"z", 0}, {"w", 0}}},
          {"TypeOfBoat", 0},
          {"Group", group}};
}

inline json Board(json boats, int min = 1, int max = 2) {
  return {{"Name", "Root"},
          {"Position", At(0, 0, 0)},
          {"Scale", At(1, 1, 1)},
          {"Children", std::move(boats)},
          {"TemplateName", "Template_1"},
          {"Min", min},
          {"Max", max}};
}

// How often a channel was raised, for as long as the counter lives.
class Raises {
 public:
  explicit Raises(RaiseEventSO& channel) : channel_(channel) {
    channel_.OnEventRaised.Add(engine::ListenerKey::Of(this, 0), [this] { ++count_; });
  }
  ~Raises() { channel_.OnEventRaised.Remove(engine::ListenerKey::Of(this, 0)); }
  int operator()() const { return count_; }

 private:
  RaiseEventSO& channel_;
  int count_ = 0;
};

// One analytics event as the gameplay reports it: the service, the event and its
// fields as text pairs in order.
struct SentEvent {
  std::string service;
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
};

// The events the gameplay raises, as opposed to those of the ad mediation's own reports
// (loads, impressions, revenue, watch time), which come and go with the ad network.
inline bool IsGameplayEvent(const std::string& name) {
  static const std::set<std::string, std::less<>> kGameplay = {
      "tutorial complete", "level started",   "level retry",  "level revive",
      "booster active",    "level completed", "level failed", "reward ad completed",
      "reward ad failed",  "BOOSTER",         "REWARD_ADS",   "LEVEL_LENGTH"};
  return kGameplay.contains(name) || name.starts_with("FINISH_LEVEL_");
}

// How the desktop ad network treats this run's rewarded ads.
struct AdPlan {
  std::string rewarded = "earn";  // the scripted viewer per show in turn ("close,earn")
  std::string failLoads;          // rewarded loads that fail ("1": the first)
};

// The settings of a test run: the desktop build's ads and a banner, on a network that takes no time
// to start or load, and shows a rewarded ad for a tenth of a second.
inline engine::Settings RunSettings(const AdPlan& plan = {}) {
  engine::Settings settings;
  app::AddDesktopAdSettings(settings, DOCKSIDE_CONTENT_DIR);
  settings.Set("ads.banner_unit", "test-banner");  // the level gates switch it
  settings.Set("ads.network.init_s", "0");
  settings.Set("consent.answer_s", "0");
  for (const char* format : {"app_open", "interstitial", "rewarded", "banner", "mrec"}) {
    settings.Set(std::string("ads.network.") + format + ".load_s", "0");
    settings.Set(std::string("ads.network.") + format + ".watch_s", "0");
  }
  // Long enough for a viewer to close it before the reward.
  settings.Set("ads.network.rewarded.watch_s", "0.1");
  settings.Set("ads.network.rewarded.rewarded", plan.rewarded);
  settings.Set("ads.network.rewarded.fail_loads", plan.failLoads);
  return settings;
}

// The world's analytics events as they are recorded: all of them, and the gameplay's.
class EventLog {
 public:
  explicit EventLog(engine::World& world) {
    sdk::Analytics(world).Recorder().SetObserver([this](const sdk::AnalyticsEvent& event) {
      SentEvent sent{std::string(sdk::ServiceName(event.service)), event.name, {}};
      for (const sdk::EventField& field : event.fields)
        sent.fields.emplace_back(field.name, sdk::ValueText(field.value));
      all_.push_back(sent);
      if (IsGameplayEvent(sent.name)) gameplay_.push_back(std::move(sent));
    });
  }
  const std::vector<SentEvent>& Gameplay() const { return gameplay_; }
  int Count(const std::string& name) const {
    int n = 0;
    for (const SentEvent& e : all_) n += e.name == name;
    return n;
  }

 private:
  std::vector<SentEvent> all_, gameplay_;
};

// Whether the run's ad mediation has started and holds a rewarded ad (or its first
// rewarded load is set to fail).
inline bool AdsReady(engine::World& world) {
  KX::Ad::ApplovinMaxController* ads = KX::Ad::ApplovinMaxController::Instance();
  return ads && KX::Ad::ApplovinMaxController::IsInitialized &&
         (ads->IsRewardAdAvailable() || sdk::ads::AdNetwork(world)
                                            .Config()
                                            .Of(sdk::ads::AdFormat::Rewarded)
                                            .failLoads.Contains(1));
}

// One run of the game on the shared content, with the run's real services: the
// product-analytics controller and remote flags (no experiment host: the flags keep the
// values a test gives them), the analytics in memory, the progress store, and the ad
// mediation over the desktop ad network (RunSettings).
class Game {
 public:
  Game(LevelAssets& assets, LevelContent& content, uint64_t seed = 3, const AdPlan& plan = {})
      : world_(seed) {
    app::BuildRunServices(world_, RunSettings(plan), DOCKSIDE_CONTENT_DIR, {});
    events_.emplace(world_);
    RegisterGameScenes(world_, assets, content, [this](MainScene& m) { main = m; });
  }

  engine::World& World() { return world_; }
  LevelController& Level() { return *main.controller; }
  BoatBehaviour& BoatNamed(const std::string& name) {
    return *Level().Groups()->GetBoatConfigByName(name)->Owner().GetComponent<BoatBehaviour>();
  }
  KX::Ad::ApplovinMaxController& Ads() { return *KX::Ad::ApplovinMaxController::Instance(); }
  sdk::ads::DesktopAdNetwork& Network() { return sdk::ads::AdNetwork(world_); }
  AmplitudeRemote& Remote() { return *services::Remote(); }
  // Remote flags as an answer of the experiment service would set them.
  void Flags(const json& answer) { Remote().ApplyRemote(engine::Json(answer)); }
  int StoredLevel() { return services::StoredLevel(world_); }
  int RoundsPlayed() { return services::RoundsPlayed(world_); }
  void SetRoundsPlayed(int rounds) { services::SetRoundsPlayed(world_, rounds); }
  int InterstitialsRequested() { return Ads().Requests().interstitial; }
  int RewardedRequested() { return Ads().Requests().rewarded; }

  // Opens the level scene at once on `stored`, as the sim does with a level file, once
  // the ad mediation has started and (unless its loads are set to fail) holds a
  // rewarded ad.
  void Open(int stored) {
    services::SetStoredLevel(world_, stored);
    for (int i = 0; i < 120 && !AdsReady(world_); ++i) Frame();
    world_.Scenes().LoadScene(kTrackingScene, engine::LoadSceneMode::Additive);
    world_.Scenes().LoadScene(kLevelScene);
    Frame();
  }
  // Frames until the ad on screen has closed and its callbacks have run, and the next
  // rewarded ad is loaded (or a second has passed).
  void AfterAd() {
    Frame();  // the ad comes up on a later frame than the request
    Frame();
    for (int i = 0; i < 60 && (Network().Showing() || !AdsReady(world_)); ++i) Frame();
    Frame();
  }
  void Frame(double dt = 1.0 / 60) { world_.Frame(dt); }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) Frame();
  }
  // One-shot sounds played of the clip named `name`.
  int Played(const std::string& name) {
    auto* device = dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio(world_).Device());
    int n = 0;
    if (device)
      for (const auto& e : device->Entries())
        n += e.kind == engine::RecordingAudioDevice::Kind::PlayOneShot && e.clip == name;
    return n;
  }
  // The gameplay's analytics events in order, and how many events bear `name`.
  const std::vector<SentEvent>& Sent() const { return events_->Gameplay(); }
  int Sent(const std::string& name) const { return events_->Count(name); }

  MainScene main;

 private:
  // Outlives the world, whose services may record as they go.
  std::optional<EventLog> events_;
  engine::World world_;
};

class PlayFixture : public ::testing::Test {
 protected:
  // A level file of the test's own, built by every level scene.
  void UseBoard(const json& board) {
    level_ = LevelText{"levels/test_board.json", board.dump()};
    content->levelOverride = &*level_;
  }

  engine::LogCapture logs;
  std::unique_ptr<LevelAssets> assets = LevelAssets::Load(DOCKSIDE_CONTENT_DIR);
  std::unique_ptr<LevelContent> content = LevelContent::Load(*assets);

 private:
  std::optional<LevelText> level_;
};

}  // namespace play
