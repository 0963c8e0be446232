#pragma once
// An analytics event as the four services record it: which service, its name and its
// fields in the order they were given, stamped with the game time and wall-clock time
// it was raised at.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

enum class AnalyticsService : uint8_t { Product, Game, Attribution, App };
// "product_analytics", "game_analytics", "attribution", "app_analytics".
std::string_view ServiceName(AnalyticsService service);
bool ServiceFromName(std::string_view name, AnalyticsService* service);

// A field keeps the type it was given: texts stay texts, whole numbers stay whole.
using EventValue = std::variant<std::string, int64_t, double, bool>;
// The value as plain text: a text as it is, true/false, numbers in decimal.
std::string ValueText(const EventValue& value);

struct EventField {
  std::string name;
  EventValue value;
};
using EventFields = std::vector<EventField>;

struct AnalyticsEvent {
  uint64_t seq = 0;    // order of recording within the run, from 1
  double t = 0;        // game time when raised, seconds
  int64_t timeMs = 0;  // wall-clock time when raised, milliseconds since the epoch
  AnalyticsService service = AnalyticsService::Product;
  std::string name;
  EventFields fields;
  bool deliver = false;    // also goes to the product-analytics outbox
  int64_t sessionId = -1;  // product analytics: the session it belongs to, -1 for none
};

inline int64_t WallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace sdk
