#pragma once
// Starts the game-analytics service and sends its two start-up events half a second
// of game time after the controller's first frame: "first_open" on the first start of
// an install, "device_resolution" on every start. On the iPhone platform the service
// starts only when the platform answers the tracking-authorisation question.

#include <memory>

#include "Analytics/GameAnalyticRemoteConfig.h"
#include "Common/Singleton.h"
#include "Storage/AnalyticsDatabase.h"
#include "sdk/analytics/game_analytics.h"

namespace KX::Analytic {

class GameAnalyticController : public KX::Utils::Singleton<GameAnalyticController>,
                               public sdk::TrackingAuthorizationListener {
 public:
  // Null until the first frame.
  RemoteConfig::GameAnalyticRemoteConfig* Remote() { return remoteConfig.get(); }
  void Init();
  void SendSessionStart();

  void GameAnalyticsATTListenerNotDetermined() override { StartService(); }
  void GameAnalyticsATTListenerRestricted() override { StartService(); }
  void GameAnalyticsATTListenerDenied() override { StartService(); }
  void GameAnalyticsATTListenerAuthorized() override { StartService(); }

 protected:
  void Start() override;

 private:
  // Initialises the service and schedules the start-up events.
  void StartService();

  std::unique_ptr<RemoteConfig::GameAnalyticRemoteConfig> remoteConfig;
  std::unique_ptr<Database::AnalyticsDatabase> db;
  bool isEndSession = false;
};

}  // namespace KX::Analytic
