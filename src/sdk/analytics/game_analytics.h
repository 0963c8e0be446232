#pragma once
// The game-analytics service as the game sees it: design events (by id, with a value
// or with custom fields), progression and resource events.

#include <functional>
#include <optional>
#include <string>

#include "sdk/analytics/event.h"

namespace sdk {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlowType { Source, Sink };
// Ad events: what happened to an ad of which kind.
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdKind {
  Undefined,
  Video,
  RewardedVideo,
  Playable,
  Interstitial,
  OfferWall,
  Banner,
  AppOpen
};

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;

  // Off: the service starts and ends sessions itself.
  virtual void SetEnabledManualSessionHandling(bool on) = 0;
  // Events sent before this are dropped (with a log line).
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void NewDesignEvent(std::string eventId) = 0;
  virtual void NewDesignEvent(std::string eventId, float value) = 0;
  virtual void NewDesignEvent(std::string eventId, EventFields customFields) = 0;
  // One to three parts; a score when given.
  virtual void NewProgressionEvent(ProgressionStatus status, std::string progression01,
                                   std::optional<std::string> progression02 = {},
                                   std::optional<std::string> progression03 = {},
                                   std::optional<int32_t> score = {}) = 0;
  virtual void NewResourceEvent(ResourceFlowType flow, std::string currency, float amount,
                                std::string itemType, std::string itemId) = 0;

  // An ad event: the action, the kind of ad, the ad SDK's name and the placement.
  virtual void NewAdEvent(AdAction action, AdKind kind, std::string adSdkName,
                          std::string adPlacement) = 0;
  // The impression-level revenue record of an ad SDK (the service files it per network).
  virtual void NewAdImpression(std::string adSdkName, EventFields impressionData) = 0;

  // Called on the game thread whenever the service's remote configurations change.
  // Returns an id for RemoveRemoteConfigsListener.
  virtual int AddRemoteConfigsListener(std::function<void()> listener) = 0;
  virtual void RemoveRemoteConfigsListener(int id) = 0;
};

// The four answers the platform may give to the tracking-authorisation question
// (asked on the iPhone platform only).
class TrackingAuthorizationListener {
 public:
  virtual ~TrackingAuthorizationListener() = default;
  virtual void GameAnalyticsATTListenerNotDetermined() = 0;
  virtual void GameAnalyticsATTListenerRestricted() = 0;
  virtual void GameAnalyticsATTListenerDenied() = 0;
  virtual void GameAnalyticsATTListenerAuthorized() = 0;
};

// "Start", "Complete", "Fail"; "Source", "Sink".
std::string_view ProgressionStatusName(ProgressionStatus status);
std::string_view ResourceFlowTypeName(ResourceFlowType flow);
// "Clicked", "Show", ...; "Interstitial", "RewardedVideo", ...
std::string_view AdActionName(AdAction action);
std::string_view AdKindName(AdKind kind);

}  // namespace sdk
