#pragma once
// The game-analytics design events that gameplay classes send through their own small
// helpers (the level controller, the boosters, the extra docks): each class's helper
// of that name calls the one here with its world.

#include <string>

namespace engine {
class World;
}

// The event `parameterName` with one field, `parameterName` = `eventName`.
void TrackingGADict(engine::World& world, const std::string& parameterName,
                    const std::string& eventName);
// "BOOSTER" with "BOOSTER_NAME" = `eventName` and "CHECK" = 1 (a whole number).
void TrackingGABooster(engine::World& world, const std::string& eventName);
// "REWARD_ADS" with "REWARD_ADS" = `eventName`.
void TrackingRewardBooster(engine::World& world, const std::string& eventName);
