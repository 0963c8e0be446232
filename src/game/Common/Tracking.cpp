#include "Common/Tracking.h"

#include <string>

namespace tracking {

namespace {
constexpr const char* kProduct = "amplitude";
constexpr const char* kDesign = "design";
constexpr const char* kAttribution = "attribution";
constexpr const char* kAppAnalytics = "app_analytics";

std::string Seconds(float seconds) {
  return std::to_string(static_cast<int64_t>(seconds));
}

void Product(engine::World& world, const char* name,
             std::vector<std::pair<std::string, std::string>> fields = {}) {
  Services(world).Track(kProduct, name, std::move(fields));
}
}  // namespace

void TrackingTutorial(engine::World& world) {
  Product(world, "tutorial complete");
}
void TrackingLevelStarted(engine::World& world, int64_t level) {
  Product(world, "level started", {{"current_level", std::to_string(level)}});
}
void TrackingLevelRetry(engine::World& world, int64_t level, float timeDuration) {
  Product(world, "level retry",
          {{"current_level", std::to_string(level)}, {"level_duration", Seconds(timeDuration)}});
}
void TrackingLevelRevive(engine::World& world, int32_t timeDuration) {
  Product(world, "level revive",
          {{"out_of_space", "out_of_space"},
           {"current_level", std::to_string(Services(world).StoredLevel())},
           {"level_duration", std::to_string(timeDuration)}});
}
void TrackingBoosterAction(engine::World& world, BoosterAction booster, int32_t currentLevel) {
  Product(world, "booster active",
          {{"booster type", BoosterActionName(booster)},
           {"current_level", std::to_string(currentLevel)}});
}
void TrackingLevelComplete(engine::World& world, int64_t level, float duration) {
  Product(world, "level completed",
          {{"current_level", std::to_string(level)}, {"level_duration", Seconds(duration)}});
}
void TrackingLevelFail(engine::World& world, int64_t level, float timeDuration) {
  Product(world, "level failed",
          {{"current_level", std::to_string(level)},
           {"level_duration", Seconds(timeDuration)},
           {"out_of_space", "out_of_space"}});
}
void TrackingRewardAdComplete(engine::World& world) {
  Product(world, "reward ad completed");
}
void TrackingRewardAdFailed(engine::World& world) {
  Product(world, "reward ad failed");
}

void FinishEvent(engine::World& world) {
  const int32_t level = Services(world).StoredLevel();
  const std::string name = "FINISH_LEVEL_" + std::to_string(level);
  const bool milestone = level == 1 || level == 3 || level == 7 || level == 15;
  const bool big = level == 5 || level == 10 || level == 20;
  if (!milestone && !big) return;
  Services(world).Track(kAttribution, name);
  Services(world).Track(kDesign, name);
  if (big) Services(world).Track(kAppAnalytics, name);
}

void TrackinglevelLength(engine::World& world, int32_t timeDuration, int32_t level,
                         const std::string& status, int32_t reviveCount, int32_t sortCount,
                         int32_t shuffleCount, int32_t spaceCount, int32_t addSlotCount) {
  Services(world).Track(kDesign, "LEVEL_LENGTH",
                        {{"LEVEL_LENGTH", std::to_string(timeDuration)},
                         {"LEVEL", std::to_string(level)},
                         {"LEVEL_STATUS", status},
                         {"REVIVE_CNT", std::to_string(reviveCount)},
                         {"SORT_CNT", std::to_string(sortCount)},
                         {"SHUFFLE_CNT", std::to_string(shuffleCount)},
                         {"SPACE_CNT", std::to_string(spaceCount)},
                         {"ADD_SLOT", std::to_string(addSlotCount)}});
}

void TrackingGADict(engine::World& world, const std::string& parameterName,
                    const std::string& eventName) {
  Services(world).Track(kDesign, parameterName, {{parameterName, eventName}});
}
void TrackingGABooster(engine::World& world, const std::string& eventName) {
  Services(world).Track(kDesign, "BOOSTER", {{"BOOSTER_NAME", eventName}, {"CHECK", "1"}});
}
void TrackingRewardBooster(engine::World& world, const std::string& eventName) {
  Services(world).Track(kDesign, "REWARD_ADS", {{"REWARD_ADS", eventName}});
}

}  // namespace tracking
