/*
 * Brings up the game-analytics service along with its remote configuration and stored first-open
 * flag, then sends the start-up events after a short delay.
 */
#include "Analytics/GameAnalyticController.h"

#include "engine/device/device_facts.h"
#include "engine/log.h"
#include "engine/store/world_store.h"
#include "sdk/analytics/analytics_sdk.h"

namespace KX::Analytic {
namespace {

// The start-up events wait this long (game time) after the service starts.
constexpr float kSessionStartDelaySeconds = 0.5f;

}  // namespace

void GameAnalyticController::Start() {
  // Both helpers are created before Init, which may start the service at once.
  db = std::make_unique<Database::AnalyticsDatabase>(engine::Store(GetWorld()));
  sdk::GameAnalytics& service = sdk::Analytics(GetWorld()).Game();
  remoteConfig = std::make_unique<RemoteConfig::GameAnalyticRemoteConfig>(service);
  service.SetEnabledManualSessionHandling(false);
  Init();
}

void GameAnalyticController::Init() {
  if (engine::Device(GetWorld()).GetPlatform() == engine::Platform::IPhone) return;
  StartService();
}

void GameAnalyticController::StartService() {
  sdk::Analytics(GetWorld()).Game().Initialize();
  // Each call schedules its own send, so starting the service twice would report the start-up
  // events twice.
  Invoke([this] { SendSessionStart(); }, kSessionStartDelaySeconds);
}

void GameAnalyticController::SendSessionStart() {
  sdk::GameAnalytics& service = sdk::Analytics(GetWorld()).Game();
  // This method is public and can run before Start has created db; then only the resolution event
  // goes out.
  if (db && db->IS_FIRST_OPEN()) {
    service.NewDesignEvent("first_open");
    // Clearing the stored flag keeps later starts from reporting a first open again.
    db->IS_FIRST_OPEN(false);
  }
  const engine::ScreenSize screen = engine::Device(GetWorld()).Screen();
  service.NewDesignEvent(
      "device_resolution",
      {{"resolution", engine::FormatText("{0}x{1}", {std::to_string(screen.width),
                                                     std::to_string(screen.height)})}});
}

}  // namespace KX::Analytic
