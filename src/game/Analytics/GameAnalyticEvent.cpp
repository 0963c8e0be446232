/*
 * Static entry points through which game code reports design, progression and resource events.
 * Each finds the service through the live controller's world, and logs and drops the event when
 * there is no controller. Both progression overloads share one helper that spreads a list of names
 * over the service's separate arguments.
 */
#include "Analytics/GameAnalyticEvent.h"

#include "Analytics/GameAnalyticController.h"
#include "engine/log.h"
#include "sdk/analytics/analytics_sdk.h"

namespace KX::Analytic::Event {
namespace {

// The event name serves only the log line; the controller is needed just to reach its world.
sdk::GameAnalytics* Service(const std::string& event) {
  if (GameAnalyticController* controller = GameAnalyticController::Instance())
    return &sdk::Analytics(controller->GetWorld()).Game();
  engine::Log::Info("GameAnalyticEvent: event \"" + event +
                    "\" dropped, there is no game-analytics controller");
  return nullptr;
}

void Progression(sdk::ProgressionStatus status, std::optional<int32_t> score,
                 const std::vector<std::string>& parts) {
  // Must come first, because parts[0] is read below both as the log name and as the first level.
  if (parts.empty()) {
    engine::Log::Warning("Progression event param is empty.");
    return;
  }
  sdk::GameAnalytics* service = Service(parts[0]);
  if (!service) return;
  // Missing levels stay unset rather than becoming empty strings: {"world1", "stage3"} sends
  // second = "stage3" and no third. Entries past the third are ignored.
  std::optional<std::string> second, third;
  if (parts.size() > 1) second = parts[1];
  if (parts.size() > 2) third = parts[2];
  service->NewProgressionEvent(status, parts[0], second, third, score);
}

}  // namespace

void GameAnalyticEvent::Event(const std::string& eventName) {
  if (sdk::GameAnalytics* service = Service(eventName)) service->NewDesignEvent(eventName);
}

void GameAnalyticEvent::Event(const std::string& eventName, sdk::EventFields customFields) {
  if (sdk::GameAnalytics* service = Service(eventName))
    service->NewDesignEvent(eventName, std::move(customFields));
}

void GameAnalyticEvent::Event(const std::string& eventName, float value) {
  if (sdk::GameAnalytics* service = Service(eventName)) service->NewDesignEvent(eventName, value);
}

void GameAnalyticEvent::ProgressionEvent(sdk::ProgressionStatus status,
                                         const std::vector<std::string>& progressions) {
  // No score is passed as an absent value, which stays distinct from a real score of 0.
  Progression(status, std::nullopt, progressions);
}

void GameAnalyticEvent::ProgressionEvent(sdk::ProgressionStatus status, int32_t value,
                                         const std::vector<std::string>& progressions) {
  Progression(status, value, progressions);
}

void GameAnalyticEvent::VirtualEvent(sdk::ResourceFlowType type, const std::string& currency,
                                     float amount, const std::string& itemType,
                                     const std::string& itemId) {
  // A resource event has no name of its own, so the item id identifies it in the log if it is
  // dropped.
  if (sdk::GameAnalytics* service = Service(itemId))
    service->NewResourceEvent(type, currency, amount, itemType, itemId);
}

}  // namespace KX::Analytic::Event
