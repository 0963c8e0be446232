#pragma once
// The run-wide services the level's components call: the stored progress, the
// ad mediation, the remote flags and the analytics. One per world, installed as a
// world system by whoever builds the run (the game, sim, a test).
//
// The progress is the player record of the run's progress store (`Db`). Until
// the ad controller, the remote flags and the analytics layers join the game,
// this keeps their state in memory and writes every analytics call to `Sent()`;
// callers use only the operations below, so the real services replace the bodies
// without touching the level code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RemoteFlags/LevelStartAd.h"
#include "Tracking/TrackingTypes.h"

namespace engine {
class World;
}
namespace Storage {
class LocalDb;
}
namespace sdk {
struct AnalyticsEvent;
}

// Flags of an ad request's result.
enum class ShowAdResult : int32_t {
  Unknown = 0,
  Completed = 1,
  BuyNoAd = 2,
  NotInitialized = 4,
  SetTurnOnAdFalse = 8,
  AdNotAvailable = 16,
};

// One analytics event: the service ("product_analytics", "game_analytics",
// "attribution", "app_analytics"), the event and its fields as text pairs in order.
struct SentEvent {
  std::string service;
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
};

class GameServices {
 public:
  using Callback = std::function<void()>;
  using ResultCallback = std::function<void(ShowAdResult)>;
  enum class RewardOutcome { Rewarded, NotRewarded, NotReady };

  explicit GameServices(engine::World& world);
  ~GameServices();

  // Progress: `level` is the next level to play (at least 1). Each change is
  // written back to the store at once.
  int32_t StoredLevel() const;
  void SetStoredLevel(int32_t level);
  int32_t RoundsPlayed() const;
  void SetRoundsPlayed(int32_t rounds);

  // Ads. Exactly one callback runs per request: the reward or the not-rewarded
  // one when an ad is shown, the not-ready one when none is ready.
  void ShowRewardedAd(Callback onReward, Callback onNotReward, Callback onAdNotReady,
                      const std::string& placement = {});
  void ShowInterstitial(ResultCallback onResult, const std::string& placement = {});
  bool isTurnOnAd = true;
  bool enableFocusAd = false;
  bool bannerShown = false;
  bool coverBanner = false;
  void ShowBanner() { bannerShown = true; }
  void HideBanner() { bannerShown = false; }
  void EnableCoverBanner(bool enable) { coverBanner = enable; }

  // What the next rewarded ad does (the ad stand-in's configuration).
  RewardOutcome rewardOutcome = RewardOutcome::Rewarded;
  int32_t InterstitialsRequested() const { return interstitials_; }
  int32_t RewardedRequested() const { return rewarded_; }

  // Remote flags, with their values when no remote answer has been applied.
  int32_t GameplayToShowInterAd = 2;
  struct LevelStartAd LevelStartAd;
  bool IsAdOn = true;
  bool IsReadyRemote = true;

  // Analytics: every event the run's analytics services record (observed on
  // their recorder), and the product-analytics events, which go through Track
  // until the product-analytics controller hands its SDK over.
  void Track(std::string service, std::string name,
             std::vector<std::pair<std::string, std::string>> fields = {});
  const std::vector<SentEvent>& Sent() const { return sent_; }
  // Called for every event as it is recorded (sim's report listens).
  std::function<void(const SentEvent&)> onSent;
  // Also called with every event the analytics recorder records: the recorder has
  // one watcher, and this is it.
  std::function<void(const sdk::AnalyticsEvent&)> alsoObserve;

 private:
  // The run's progress store, or one of our own over the world's store when no
  // `Db` is alive (a component tested on its own).
  Storage::LocalDb& Progress() const;

  engine::World& world_;
  mutable std::unique_ptr<Storage::LocalDb> ownProgress_;
  int32_t interstitials_ = 0;
  int32_t rewarded_ = 0;
  std::vector<SentEvent> sent_;
};

// The world's services, made on first use.
GameServices& Services(engine::World& world);
