#pragma once
// The gameplay's product-analytics calls ("level started", ...), named as the
// game reports them, handed to the run's `AmplitudeTracking`, and the boosters'
// design-event helpers, which send through the game-analytics service.

#include <cstdint>
#include <string>

#include "Tracking/TrackingTypes.h"

namespace engine {
class World;
}

namespace tracking {

void TrackingTutorial(engine::World& world);
void TrackingLevelStarted(engine::World& world, int64_t level);
void TrackingLevelRetry(engine::World& world, int64_t level, float timeDuration);
void TrackingLevelRevive(engine::World& world, int32_t timeDuration);
void TrackingBoosterAction(engine::World& world, BoosterAction booster, int32_t currentLevel);
void TrackingLevelComplete(engine::World& world, int64_t level, float duration);
void TrackingLevelFail(engine::World& world, int64_t level, float timeDuration);
void TrackingRewardAdComplete(engine::World& world);
void TrackingRewardAdFailed(engine::World& world);

// Design events: `parameterName` with one field of the same name; "BOOSTER" with
// "BOOSTER_NAME" and "CHECK" 1; "REWARD_ADS" with "REWARD_ADS".
void TrackingGADict(engine::World& world, const std::string& parameterName,
                    const std::string& eventName);
void TrackingGABooster(engine::World& world, const std::string& eventName);
void TrackingRewardBooster(engine::World& world, const std::string& eventName);

}  // namespace tracking
