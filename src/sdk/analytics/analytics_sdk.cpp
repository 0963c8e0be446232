/*
 * Builds a world's analytics set and hands it out. Settings become options, the options build one
 * recorder with four layers on top, and the set lives in a slot that the world holds as a system.
 * Installing also ties the product layer's offline switch to the device's reachability reports.
 * Asking for a set that is not there installs one with default options, so a start-up that wants
 * its own options must install before anything asks.
 */
#include "sdk/analytics/analytics_sdk.h"

#include <charconv>
#include <cmath>

#include "engine/device/device_facts.h"
#include "engine/log.h"
#include "engine/net/http_client.h"
#include "engine/number_text.h"
#include "engine/settings_keys.h"
#include "engine/world.h"

namespace sdk {
namespace {

namespace setting = engine::setting;

// The whole text must parse: with `12x` the scan ends before the x, so the value is refused,
// logged and replaced by the key's fallback.
template <class T>
T Number(const engine::Settings& settings, const setting::SettingKey& key, T least) {
  const std::string text = setting::Value(settings, key);
  T value{};
  auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size() && value >= least) {
    if constexpr (std::is_floating_point_v<T>) {
      // NaN already fails the comparison with `least`; infinity passes it and is stopped here.
      if (std::isfinite(value)) return value;
    } else {
      return value;
    }
  }
  engine::Log::Warning("settings: " + std::string(key.name) + " must be a number of at least " +
                       std::to_string(least) + ", not '" + text + "'; using " +
                       std::string(key.fallback));
  // The fallback is not held against `least`, so a key's fallback has to be a number in range
  // itself.
  T fallback{};
  engine::FromChars(key.fallback.data(), key.fallback.data() + key.fallback.size(), fallback);
  return fallback;
}

// The holder the world owns; the services themselves are made on first use.
struct AnalyticsSlot {
  std::unique_ptr<AnalyticsSdk> sdk;
};

}  // namespace

AnalyticsOptions AnalyticsOptions::FromSettings(const engine::Settings& settings,
                                                std::filesystem::path dataDir) {
  AnalyticsOptions options;
  options.dataDir = std::move(dataDir);
  options.journalMaxBytes = Number<size_t>(settings, setting::kAnalyticsEventsMaxBytes, 1024);
  options.outboxCapacity = Number<size_t>(settings, setting::kAnalyticsOutboxCapacity, 1);
  options.upload.flushIntervalSeconds =
      Number<double>(settings, setting::kAnalyticsFlushSeconds, 0.0);
  // Uploads are requests like any other: the same time-out and authorities.
  options.upload.http = engine::HttpOptions::FromSettings(settings);
  // As the device facts read it: anything but "true" leaves the network to the device.
  options.upload.offline = setting::Value(settings, setting::kDeviceOffline) == "true";
  const int status = Number<int>(settings, setting::kAppAnalyticsDependencyStatus, 0);
  options.appDependencyStatus = static_cast<DependencyStatus>(status);
  return options;
}

// The recorder comes first because each layer is built on a reference to it.
AnalyticsSdk::AnalyticsSdk(AnalyticsOptions options, std::function<double()> gameTime)
    : options_(std::move(options)) {
  recorder_ = std::make_unique<EventRecorder>(
      RecorderOptions{.dataDir = options_.dataDir, .journalMaxBytes = options_.journalMaxBytes},
      std::move(gameTime));
  ProductAnalyticsLayer::Options product;
  if (!options_.dataDir.empty()) product.outboxFile = options_.dataDir / kOutboxFileName;
  product.outboxCapacity = options_.outboxCapacity;
  product.upload = options_.upload;
  product_ = std::make_unique<ProductAnalyticsLayer>(*recorder_, std::move(product));
  game_ = std::make_unique<GameAnalyticsLayer>(*recorder_);
  attribution_ = std::make_unique<AttributionLayer>(*recorder_);
  app_ = std::make_unique<AppAnalyticsLayer>(*recorder_, options_.appDependencyStatus);
}

// The dependency checks finish first, in the app layer's destructor, while the recorder and the
// other layers still stand. Flush then writes what is still queued; the attribution and game
// layers, and after them the recorder, go with the members.
AnalyticsSdk::~AnalyticsSdk() {
  app_.reset();
  product_.reset();
  recorder_->Flush();
}

AnalyticsSdk& InstallAnalytics(engine::World& world, AnalyticsOptions options) {
  AnalyticsSlot* slot = world.GetSystem<AnalyticsSlot>();
  if (!slot) slot = &world.AddSystem<AnalyticsSlot>();
  if (slot->sdk) {
    engine::Log::Warning("analytics: installed twice in one world; the first set stays");
    return *slot->sdk;
  }
  const engine::Clock* clock = &world.GetClock();
  // The clock is held by pointer, so it has to outlive the recorder that stamps events with it.
  slot->sdk = std::make_unique<AnalyticsSdk>(std::move(options), [clock] { return clock->Time(); });
  // Uploads follow what the device reports, the answer the network checker reads: with
  // no connection the events wait in the outbox, and go once it is back.
  engine::DeviceFacts& device = engine::Device(world);
  // Without an answer so far there is no call, and the layer keeps the state its options gave it.
  if (std::optional<engine::Reachability> now = device.LastAnswer())
    slot->sdk->Product().SetOffline(*now == engine::Reachability::None);
  // The listener captures the slot, not the set, and looks for the set on each report.
  device.OnReachabilityChanged.Add(
      engine::ListenerKey::Of(slot, 0), [slot](engine::Reachability r) {
        if (slot->sdk) slot->sdk->Product().SetOffline(r == engine::Reachability::None);
      });
  return *slot->sdk;
}

AnalyticsSdk& Analytics(engine::World& world) {
  if (AnalyticsSlot* slot = world.GetSystem<AnalyticsSlot>(); slot && slot->sdk) return *slot->sdk;
  return InstallAnalytics(world, {});
}

}  // namespace sdk
