#pragma once
// Our own stand-ins for the four analytics SDKs. Each records its events through the
// run's EventRecorder (so they reach events.jsonl in order); the product-analytics one
// also delivers them through its outbox and uploader.

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/background/background.h"
#include "sdk/analytics/app_analytics.h"
#include "sdk/analytics/attribution.h"
#include "sdk/analytics/event_recorder.h"
#include "sdk/analytics/game_analytics.h"
#include "sdk/analytics/outbox.h"
#include "sdk/analytics/product_analytics.h"
#include "sdk/analytics/uploader.h"

namespace sdk {

inline constexpr std::string_view kOutboxFileName = "analytics_outbox.sqlite";

class ProductAnalyticsLayer final : public ProductAnalytics {
 public:
  struct Options {
    std::filesystem::path outboxFile;  // empty: nothing kept, nothing delivered
    size_t outboxCapacity = 10000;
    UploadOptions upload;  // its url and key come from SetServerUrl and Init
  };
  // Opens the outbox (and reads the device id) once, at start-up: from then on the
  // game thread does no I/O for this service.
  ProductAnalyticsLayer(EventRecorder& recorder, Options options);
  ~ProductAnalyticsLayer() override;

  void SetServerUrl(std::string url) override;
  void SetLogging(bool on) override;
  void SetTrackingSessionEvents(bool on) override { sessions_ = on; }
  void Init(std::string apiKey) override;
  bool Initialized() const override { return initialized_; }
  void LogEvent(std::string eventType) override { LogEvent(std::move(eventType), {}); }
  void LogEvent(std::string eventType, EventFields properties) override;
  const std::string& GetDeviceId() const override { return deviceId_; }

  // While the device has no network nothing is posted; the events wait in the outbox.
  void SetOffline(bool offline);
  // Delivery is on: an outbox, a server address and an API key.
  bool Delivering() const { return delivering_; }
  Outbox* GetOutbox() { return outbox_.get(); }
  Uploader* GetUploader() { return uploader_.get(); }

 private:
  void Reconfigure();

  EventRecorder& recorder_;
  Options options_;
  std::unique_ptr<Outbox> outbox_;
  std::unique_ptr<Uploader> uploader_;
  std::string deviceId_;
  std::string serverUrl_;
  std::string apiKey_;
  bool initialized_ = false;
  bool delivering_ = false;
  bool logging_ = false;
  bool sessions_ = false;
  int64_t sessionId_ = -1;
};

class GameAnalyticsLayer final : public GameAnalytics {
 public:
  explicit GameAnalyticsLayer(EventRecorder& recorder) : recorder_(recorder) {}

  void SetEnabledManualSessionHandling(bool on) override { manualSessions_ = on; }
  bool ManualSessionHandling() const { return manualSessions_; }
  // Also tells the listeners that the (cached) remote configurations are ready.
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }

  void NewDesignEvent(std::string eventId) override { Send(std::move(eventId), {}); }
  void NewDesignEvent(std::string eventId, float value) override;
  void NewDesignEvent(std::string eventId, EventFields customFields) override {
    Send(std::move(eventId), std::move(customFields));
  }
  void NewProgressionEvent(ProgressionStatus status, std::string progression01,
                           std::optional<std::string> progression02 = {},
                           std::optional<std::string> progression03 = {},
                           std::optional<int32_t> score = {}) override;
  void NewResourceEvent(ResourceFlowType flow, std::string currency, float amount,
                        std::string itemType, std::string itemId) override;

  void NewAdEvent(AdAction action, AdKind kind, std::string adSdkName,
                  std::string adPlacement) override;
  void NewAdImpression(std::string adSdkName, EventFields impressionData) override;

  int AddRemoteConfigsListener(std::function<void()> listener) override;
  void RemoveRemoteConfigsListener(int id) override;
  // What the service does when new remote configurations arrive.
  void RaiseRemoteConfigsUpdated();

 private:
  void Send(std::string name, EventFields fields);

  EventRecorder& recorder_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
  bool initialized_ = false;
  bool manualSessions_ = false;
};

class AttributionLayer final : public Attribution {
 public:
  explicit AttributionLayer(EventRecorder& recorder) : recorder_(recorder) {}
  void Event(std::string name) override { Event(std::move(name), {}); }
  void Event(std::string name, EventFields attributes) override;
  void AdRevenue(const AttributionAdRevenue& record) override;

 private:
  EventRecorder& recorder_;
};

class AppAnalyticsLayer final : public AppAnalytics {
 public:
  // `dependencyStatus`: what the check finds (0 available), as the settings say.
  AppAnalyticsLayer(EventRecorder& recorder, DependencyStatus dependencyStatus)
      : recorder_(recorder), status_(dependencyStatus) {}
  // Waits for a check still running.
  ~AppAnalyticsLayer() override;

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void LogEvent(std::string name) override { LogEvent(std::move(name), {}); }
  void LogEvent(std::string name, EventFields parameters) override;

 private:
  EventRecorder& recorder_;
  DependencyStatus status_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<engine::BackgroundJob>> checks_;
};

}  // namespace sdk
