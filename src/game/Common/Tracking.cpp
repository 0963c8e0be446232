#include "Common/Tracking.h"

#include <string>

#include "Tracking/GameplayTracking.h"

namespace tracking {

namespace {
constexpr const char* kProduct = "product_analytics";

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
          {{"booster type", std::string(BoosterActionName(booster))},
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

void TrackingGADict(engine::World& world, const std::string& parameterName,
                    const std::string& eventName) {
  ::TrackingGADict(world, parameterName, eventName);
}
void TrackingGABooster(engine::World& world, const std::string& eventName) {
  ::TrackingGABooster(world, eventName);
}
void TrackingRewardBooster(engine::World& world, const std::string& eventName) {
  ::TrackingRewardBooster(world, eventName);
}

}  // namespace tracking
