/*
 * Forwards gameplay's design events to the game-analytics service reached through the caller's
 * world, keeping no state of its own.
 */
#include "Tracking/GameplayTracking.h"

#include "sdk/analytics/analytics_sdk.h"

void TrackingGADict(engine::World& world, const std::string& parameterName,
                    const std::string& eventName) {
  sdk::Analytics(world).Game().NewDesignEvent(parameterName, {{parameterName, eventName}});
}

void TrackingGABooster(engine::World& world, const std::string& eventName) {
  sdk::Analytics(world).Game().NewDesignEvent("BOOSTER",
                                              {{"BOOSTER_NAME", eventName}, {"CHECK", int64_t{1}}});
}

// Goes through TrackingGADict, so the event and its single field share one name.
void TrackingRewardBooster(engine::World& world, const std::string& eventName) {
  TrackingGADict(world, "REWARD_ADS", eventName);
}
