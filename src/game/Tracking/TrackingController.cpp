/*
 * Reports level results to the analytics services of the component's world. The milestone report
 * takes its level from the progress store and skips quietly without one, while the level-length
 * report uses only its arguments and works without the store.
 */
#include "Tracking/TrackingController.h"

#include "Storage/Db.h"
#include "engine/log.h"
#include "sdk/analytics/analytics_sdk.h"

void TrackingController::FinishEvent() {
  if (!Storage::Db::storage) {
    engine::Log::Info("TrackingController: no level milestone, the progress store is not up");
    return;
  }
  // This is the record in memory, so the call must come before the level is raised there, saved or
  // not; otherwise the milestone would carry the next level's number.
  const int32_t level = Storage::Db::storage->USER_INFO().level;
  const std::string name = engine::FormatText("FINISH_LEVEL_{0}", {std::to_string(level)});
  // Level 7 sends "FINISH_LEVEL_7" to attribution and game analytics; level 10 also reaches app
  // analytics; level 8 sends nothing.
  const bool milestone = level == 1 || level == 3 || level == 7 || level == 15 || level == 5 ||
                         level == 10 || level == 20;
  if (!milestone) return;
  sdk::AnalyticsSdk& analytics = sdk::Analytics(GetWorld());
  analytics.GetAttribution().Event(name);
  analytics.Game().NewDesignEvent(name);
  // Sent whether or not the app-analytics start-up has finished.
  if (level == 5 || level == 10 || level == 20) analytics.App().LogEvent(name);
}

void TrackingController::TrackinglevelLength(int32_t timeDuration, int32_t level,
                                             const std::optional<std::string>& status,
                                             int32_t reviveCount, int32_t sortCount,
                                             int32_t shuffleCount, int32_t spaceCount,
                                             int32_t addSlotCount) {
  // Every number is sent as text, and a count of 0 still goes out as "0".
  sdk::Analytics(GetWorld())
      .Game()
      .NewDesignEvent("LEVEL_LENGTH", {{"LEVEL_LENGTH", std::to_string(timeDuration)},
                                       {"LEVEL", std::to_string(level)},
                                       {"LEVEL_STATUS", status.value_or("")},
                                       {"REVIVE_CNT", std::to_string(reviveCount)},
                                       {"SORT_CNT", std::to_string(sortCount)},
                                       {"SHUFFLE_CNT", std::to_string(shuffleCount)},
                                       {"SPACE_CNT", std::to_string(spaceCount)},
                                       {"ADD_SLOT", std::to_string(addSlotCount)}});
}
