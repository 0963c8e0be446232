#pragma once
// Class-wide shorthands for the game-analytics service's events, for code that has no
// controller of its own at hand. They reach the service of the live game-analytics
// controller's world; without a controller the event is dropped with a log line.

#include <string>
#include <vector>

#include "sdk/analytics/game_analytics.h"

namespace KX::Analytic::Event {

class GameAnalyticEvent {
 public:
  static void Event(const std::string& eventName);
  static void Event(const std::string& eventName, sdk::EventFields customFields);
  static void Event(const std::string& eventName, float value);
  // One to three parts go out as they are; more are cut to the first three; none is a
  // warning and nothing is sent.
  static void ProgressionEvent(sdk::ProgressionStatus status,
                               const std::vector<std::string>& progressions);
  static void ProgressionEvent(sdk::ProgressionStatus status, int32_t value,
                               const std::vector<std::string>& progressions);
  static void VirtualEvent(sdk::ResourceFlowType type, const std::string& currency, float amount,
                           const std::string& itemType, const std::string& itemId);
};

}  // namespace KX::Analytic::Event
