#pragma once
// A world whose analytics events are kept in memory, as the sim reports them.

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/world.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_json.h"

namespace test {

struct RecordedEvents {
  engine::World world;
  std::vector<sdk::AnalyticsEvent> events;
  RecordedEvents() {
    sdk::Analytics(world).Recorder().SetObserver(
        [this](const sdk::AnalyticsEvent& e) { events.push_back(e); });
  }
  // {"service":..,"name":..,"fields":{..}} of each event, in order (t left out).
  nlohmann::ordered_json Reported() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : events) {
      nlohmann::ordered_json entry = sdk::ReportJson(e);
      entry.erase("t");
      list.push_back(entry);
    }
    return list;
  }
};

inline nlohmann::ordered_json Expected(const char* text) {
  return nlohmann::ordered_json::parse(text);
}

}  // namespace test
