/*
 * Turns game-analytics calls into named events. The event methods here build a name and fields and
 * pass them to Send, which drops them until Initialize has run and then hands them to the shared
 * recorder. Initialize also calls the remote-configuration listeners, which are kept with their
 * ids in a list without a lock, so these calls belong on one thread.
 */
#include <algorithm>

#include "engine/log.h"
#include "sdk/analytics/analytics_layers.h"

namespace sdk {

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the three statuses, which is then named as a start.
  return "Start";
}

std::string_view ResourceFlowTypeName(ResourceFlowType flow) {
  return flow == ResourceFlowType::Source ? "Source" : "Sink";
}

std::string_view AdActionName(AdAction action) {
  // Indexed by the enum's value, so a new action must be added at the same place in both lists;
  // FailedShow is 2.
  static constexpr std::string_view kNames[] = {"Clicked",        "Show",    "FailedShow",
                                                "RewardReceived", "Request", "Loaded"};
  return kNames[static_cast<int>(action)];
}

std::string_view AdKindName(AdKind kind) {
  // The same rule holds for the kinds of ad: Interstitial is 4, the fifth name.
  static constexpr std::string_view kNames[] = {"Undefined", "Video",        "RewardedVideo",
                                                "Playable",  "Interstitial", "OfferWall",
                                                "Banner",    "AppOpen"};
  return kNames[static_cast<int>(kind)];
}

// Filed like progression events: "Ad:<action>:<kind>", with the SDK and the placement.
void GameAnalyticsLayer::NewAdEvent(AdAction action, AdKind kind, std::string adSdkName,
                                    std::string adPlacement) {
  EventFields fields;
  fields.push_back({"ad_sdk_name", std::move(adSdkName)});
  fields.push_back({"ad_placement", std::move(adPlacement)});
  // A shown rewarded video is named "Ad:Show:RewardedVideo".
  Send("Ad:" + std::string(AdActionName(action)) + ":" + std::string(AdKindName(kind)),
       std::move(fields));
}

void GameAnalyticsLayer::NewAdImpression(std::string adSdkName, EventFields impressionData) {
  Send("Impression:" + adSdkName, std::move(impressionData));
}

void GameAnalyticsLayer::Initialize() {
  // Set before the listeners run, so events they send already pass the check in Send.
  initialized_ = true;
  RaiseRemoteConfigsUpdated();
}

void GameAnalyticsLayer::Send(std::string name, EventFields fields) {
  // Early events are not kept for later: they get no seq and do not reach the journal.
  if (!initialized_) {
    engine::Log::Info("game analytics: event \"" + name +
                      "\" dropped, the SDK is not initialised yet");
    return;
  }
  recorder_.Record(AnalyticsService::Game, std::move(name), std::move(fields));
}

void GameAnalyticsLayer::NewDesignEvent(std::string eventId, float value) {
  EventFields fields;
  // Widening keeps the float's exact value, so 0.1f is recorded as about 0.100000001 while 0.5f
  // stays 0.5.
  fields.push_back({"value", static_cast<double>(value)});
  Send(std::move(eventId), std::move(fields));
}

// Progression and resource events are named the way the service files them:
// the parts joined by ':'.
void GameAnalyticsLayer::NewProgressionEvent(ProgressionStatus status, std::string progression01,
                                             std::optional<std::string> progression02,
                                             std::optional<std::string> progression03,
                                             std::optional<int32_t> score) {
  std::string name = std::string(ProgressionStatusName(status)) + ":" + progression01;
  if (progression02) name += ":" + *progression02;
  // A third part without a second is left out, since it would read as the second. Complete with
  // "world1" and "level3" gives "Complete:world1:level3".
  if (progression02 && progression03) name += ":" + *progression03;
  EventFields fields;
  // Tests whether a score was given, not its value, so a score of 0 is recorded.
  if (score) fields.push_back({"score", int64_t{*score}});
  Send(std::move(name), std::move(fields));
}

void GameAnalyticsLayer::NewResourceEvent(ResourceFlowType flow, std::string currency, float amount,
                                          std::string itemType, std::string itemId) {
  EventFields fields;
  fields.push_back({"amount", static_cast<double>(amount)});
  // The amount stays out of the name, so gains of 5 and 50 of the same item share one, such as
  // "Source:coins:shop:pack".
  Send(std::string(ResourceFlowTypeName(flow)) + ":" + currency + ":" + itemType + ":" + itemId,
       std::move(fields));
}

int GameAnalyticsLayer::AddRemoteConfigsListener(std::function<void()> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Returns the id just stored and then moves the counter on, so a removed listener's id is not
  // given to the next one.
  return nextListener_++;
}

void GameAnalyticsLayer::RemoveRemoteConfigsListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// A listener removed during a round is still called in that round, and one added during it waits
// for the next.
void GameAnalyticsLayer::RaiseRemoteConfigsUpdated() {
  const auto listeners = listeners_;  // a listener may remove itself
  for (const auto& [id, listener] : listeners) listener();
}

}  // namespace sdk
