#pragma once
// The four analytics services of a run, one per world: the event recorder they share
// and one layer per service. The run's start-up installs them on the data folder with
// the settings; a world that never had them installed gets a set that keeps events in
// memory only (tests of game code).
//
//   sdk::Analytics(world).Game().NewDesignEvent("first_open");

#include <filesystem>
#include <memory>

#include "engine/settings.h"
#include "sdk/analytics/analytics_layers.h"

namespace engine {
class World;
}

namespace sdk {

struct AnalyticsOptions {
  std::filesystem::path dataDir;  // empty: nothing on disk, nothing delivered
  size_t journalMaxBytes = size_t{4} << 20;
  size_t outboxCapacity = 10000;
  UploadOptions upload;
  DependencyStatus appDependencyStatus = DependencyStatus::Available;

  // The analytics settings (bad values are logged and their defaults kept).
  static AnalyticsOptions FromSettings(const engine::Settings& settings,
                                       std::filesystem::path dataDir);
};

class AnalyticsSdk {
 public:
  AnalyticsSdk(AnalyticsOptions options, std::function<double()> gameTime);
  ~AnalyticsSdk();
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  ProductAnalyticsLayer& Product() { return *product_; }
  GameAnalyticsLayer& Game() { return *game_; }
  AttributionLayer& GetAttribution() { return *attribution_; }
  AppAnalyticsLayer& App() { return *app_; }
  EventRecorder& Recorder() { return *recorder_; }
  const AnalyticsOptions& Options() const { return options_; }

 private:
  AnalyticsOptions options_;
  // Declared first: the layers record through it until they are gone.
  std::unique_ptr<EventRecorder> recorder_;
  std::unique_ptr<ProductAnalyticsLayer> product_;
  std::unique_ptr<GameAnalyticsLayer> game_;
  std::unique_ptr<AttributionLayer> attribution_;
  std::unique_ptr<AppAnalyticsLayer> app_;
};

// The world's services; installed once, before anything records.
AnalyticsSdk& InstallAnalytics(engine::World& world, AnalyticsOptions options);
AnalyticsSdk& Analytics(engine::World& world);

}  // namespace sdk
