/*
 * Turns gameplay calls into named analytics events with their fields. Each public tracking method
 * builds its field list and ends in Send, the one place that checks for the SDK instance, so
 * callers need not care whether it has been set. Most levels come from the caller; the revive
 * event reads its level from the progress store instead.
 */
#include "Tracking/AmplitudeTracking.h"

#include "Storage/Db.h"
#include "engine/log.h"

namespace {

// Level times go out as whole seconds, the fraction cut off.
int64_t WholeSeconds(float seconds) {
  // For example, 59.9 becomes 59. The cast is defined only when the result fits int64_t, so the
  // input must not be NaN or infinite.
  return static_cast<int64_t>(seconds);
}

}  // namespace

void AmplitudeTracking::Send(std::string eventType, sdk::EventFields properties) {
  // A dropped event is not queued: setting the SDK instance later does not send it.
  if (!amplitude) {
    engine::Log::Info("AmplitudeTracking: event \"" + eventType +
                      "\" dropped, no product-analytics SDK yet");
    return;
  }
  amplitude->LogEvent(std::move(eventType), std::move(properties));
}

// Reads the record in memory, so a level changed there counts even before it is stored. Records
// read back from the store have a level of at least 1, which sets the fallback 0 apart.
int64_t AmplitudeTracking::StoredLevel() {
  return Storage::Db::storage ? Storage::Db::storage->USER_INFO().level : 0;
}

void AmplitudeTracking::TrackingTutorial() {
  Send("tutorial complete");
}

void AmplitudeTracking::TrackingLevelStarted(int64_t level) {
  Send("level started", {{"current_level", level}});
}

void AmplitudeTracking::TrackingLevelRetry(int64_t level, float timeDuration) {
  Send("level retry", {{"current_level", level}, {"level_duration", WholeSeconds(timeDuration)}});
}

// The duration already comes in whole seconds, so it is only widened to int64_t, the type the
// other level events use for theirs.
void AmplitudeTracking::TrackingLevelRevive(int32_t timeDuration) {
  Send("level revive", {{"out_of_space", std::string("out_of_space")},
                        {"current_level", StoredLevel()},
                        {"level_duration", int64_t{timeDuration}}});
}

// Shares the event name "booster active" with TrackingBoosterCount; only the fields tell the two
// apart. The key "booster type" is spelled with a space, unlike "current_level".
void AmplitudeTracking::TrackingBoosterAction(BoosterAction booster, int32_t currentLevel) {
  Send("booster active", {{"booster type", std::string(BoosterActionName(booster))},
                          {"current_level", int64_t{currentLevel}}});
}

// The booster's name is itself the field key and the count goes out as text: `sort` with 3 sends
// "sort" = "3".
void AmplitudeTracking::TrackingBoosterCount(BoosterAction booster, int32_t number) {
  Send("booster active", {{std::string(BoosterActionName(booster)), std::to_string(number)}});
}

void AmplitudeTracking::TrackingLevelRechallenge(int64_t level) {
  Send("level rechallenge", {{"current_level", level}});
}

void AmplitudeTracking::TrackingLevelComplete(int64_t level, float duration) {
  Send("level completed", {{"current_level", level}, {"level_duration", WholeSeconds(duration)}});
}

// No cause is passed in, so every failure carries the same "out_of_space" field.
void AmplitudeTracking::TrackingLevelFail(int64_t level, float timeDuration) {
  Send("level failed", {{"current_level", level},
                        {"level_duration", WholeSeconds(timeDuration)},
                        {"out_of_space", std::string("out_of_space")}});
}

void AmplitudeTracking::TrackingAdClicked() {
  Send("ad clicked");
}

void AmplitudeTracking::TrackingStartRewardAds(bool status, const std::string& /*adNetwork*/,
                                               const std::optional<std::string>& adId,
                                               const std::string& /*placement*/) {
  // The status is sent as the capitalised text "True" or "False", not as a boolean.
  Send("reward ad started",
       {{"ad_status", std::string(status ? "True" : "False")}, {"ad_unit_id", adId.value_or("")}});
}

void AmplitudeTracking::TrackingRewardAdComplete() {
  Send("reward ad completed");
}

void AmplitudeTracking::TrackingRewardAdFailed() {
  Send("reward ad failed");
}

void AmplitudeTracking::TrackingRating(const std::string& comment, int32_t rating) {
  Send("show review", {{"comment", comment}, {"rating", int64_t{rating}}});
}

void AmplitudeTracking::TrackingButtonClick(ButtonType type) {
  Send("click button", {{"button_type", std::string(ButtonTypeName(type))}});
}

// Eight of the nine parameters are strings, so the compiler cannot catch two swapped arguments;
// keep the order in step with the declaration when changing either.
void AmplitudeTracking::SendAdRevenueToAmplitude(
    const std::string& adUnitId, const std::string& networkName, const std::string& precision,
    const std::string& placementName, const std::string& currency, const std::string& adType,
    const std::string& platform, double revenue, const std::string& adAction) {
  AmplitudeAdData data;
  data.adUnitId = adUnitId;
  data.revenue = revenue;
  data.networkName = networkName;
  data.precision = precision;
  data.placementName = placementName;
  data.currency = currency;
  data.adType = adType;
  data.platform = platform;
  data.adAction = adAction;
  TrackingAdRevenue(data);
}

// `adAction` becomes the event's name and is not repeated among the fields. The revenue travels as
// text, so 0.0125 is sent as the string "0.0125".
void AmplitudeTracking::TrackingAdRevenue(const AmplitudeAdData& data) {
  Send(data.adAction, {{"ad_unit_id", data.adUnitId},
                       {"$ad_revenue", GeneralNumberText(data.revenue)},
                       {"ad_network_name", data.networkName},
                       {"ad_precision", data.precision},
                       {"ad_placement_name", data.placementName},
                       {"ad_currency", data.currency},
                       {"ad_type", data.adType},
                       {"ad_platform", data.platform}});
}
