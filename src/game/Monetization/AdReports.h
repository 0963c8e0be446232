#pragma once
// Where the ad controller's reports go: the analytics services of its world and the
// product-analytics tracking, with the game-analytics ad events of each SDK callback.

#include <string>

#include "sdk/analytics/game_analytics.h"

namespace sdk {
class AnalyticsSdk;
}
class AmplitudeTracking;

namespace KX::Ad::Reports {

// The SDK name the game-analytics ad events carry.
inline constexpr const char* kAdSdkName = "applovin max";

// The services of the live ad controller's world, or null (the event is dropped with a
// log line naming it).
sdk::AnalyticsSdk* Services(const std::string& event);
// The product-analytics tracking (AmplitudeController's), or null (likewise).
AmplitudeTracking* Tracking(const std::string& event);

// Game-analytics ad event with the SDK name and the ad unit id as placement.
void AdEvent(sdk::AdAction action, sdk::AdKind kind, const std::string& adUnitId);
// A click on any format: the design event "ad_click" and the product event "ad clicked",
// in the order the format's callback gives.
void AdClickDesign();
void AdClickedProduct();
void RewardAdStarted(bool status, const std::string& adUnitId);

}  // namespace KX::Ad::Reports
