/*
 * Forwards gameplay events to two outlets. The product-analytics calls go through Product, which
 * hands the run's AmplitudeTracking to a small lambda, and they ignore the world argument. The
 * design-event calls pass the world on to global functions of the same names.
 */
#include "Common/Tracking.h"

#include <string>

#include "Common/GameServices.h"
#include "Tracking/AmplitudeTracking.h"
#include "Tracking/GameplayTracking.h"

namespace tracking {

namespace {
// Holds the one null check for the product events: without a service the event is dropped, and the
// lookup does the logging. A new product event should go through here too.
template <class F>
void Product(F&& send) {
  if (AmplitudeTracking* amplitude = services::Tracking()) send(*amplitude);
}
}  // namespace

void TrackingTutorial(engine::World&) {
  Product([](AmplitudeTracking& t) { t.TrackingTutorial(); });
}
void TrackingLevelStarted(engine::World&, int64_t level) {
  Product([=](AmplitudeTracking& t) { t.TrackingLevelStarted(level); });
}
void TrackingLevelRetry(engine::World&, int64_t level, float timeDuration) {
  Product([=](AmplitudeTracking& t) { t.TrackingLevelRetry(level, timeDuration); });
}
void TrackingLevelRevive(engine::World&, int32_t timeDuration) {
  Product([=](AmplitudeTracking& t) { t.TrackingLevelRevive(timeDuration); });
}
void TrackingBoosterAction(engine::World&, BoosterAction booster, int32_t currentLevel) {
  Product([=](AmplitudeTracking& t) { t.TrackingBoosterAction(booster, currentLevel); });
}
void TrackingLevelComplete(engine::World&, int64_t level, float duration) {
  Product([=](AmplitudeTracking& t) { t.TrackingLevelComplete(level, duration); });
}
void TrackingLevelFail(engine::World&, int64_t level, float timeDuration) {
  Product([=](AmplitudeTracking& t) { t.TrackingLevelFail(level, timeDuration); });
}
void TrackingRewardAdComplete(engine::World&) {
  Product([](AmplitudeTracking& t) { t.TrackingRewardAdComplete(); });
}
void TrackingRewardAdFailed(engine::World&) {
  Product([](AmplitudeTracking& t) { t.TrackingRewardAdFailed(); });
}

// The leading :: is required: a plain TrackingGADict here would find this function itself and
// recurse without end. The same holds for the two wrappers below.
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
