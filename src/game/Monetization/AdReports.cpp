/*
 * Passes ad reports on to game analytics and to product tracking. Both receivers are looked up
 * anew at each call through their controller's instance, so a report follows whichever controller
 * is live. A null from the lookup ends the report, after a log line has named it.
 */
#include "Monetization/AdReports.h"

#include "Monetization/ApplovinMaxController.h"
#include "RemoteFlags/AmplitudeController.h"
#include "Tracking/AmplitudeTracking.h"
#include "engine/log.h"
#include "engine/world.h"
#include "sdk/analytics/analytics_sdk.h"

namespace KX::Ad::Reports {

sdk::AnalyticsSdk* Services(const std::string& event) {
  if (ApplovinMaxController* controller = ApplovinMaxController::Instance())
    return &sdk::Analytics(controller->GetWorld());
  engine::Log::Info("ad analytics: \"" + event + "\" dropped, there is no ad controller");
  return nullptr;
}

// A missing controller and a controller without tracking end in the same log line.
AmplitudeTracking* Tracking(const std::string& event) {
  if (AmplitudeController* controller = AmplitudeController::Instance())
    if (controller->tracking) return controller->tracking;
  engine::Log::Info("ad analytics: \"" + event +
                    "\" dropped, there is no product-analytics tracking");
  return nullptr;
}

void AdEvent(sdk::AdAction action, sdk::AdKind kind, const std::string& adUnitId) {
  // The label is fixed, so the log line of a dropped event tells neither its action, its kind nor
  // its ad unit.
  if (sdk::AnalyticsSdk* services = Services("ad event"))
    services->Game().NewAdEvent(action, kind, kAdSdkName, adUnitId);
}

void AdClickDesign() {
  if (sdk::AnalyticsSdk* services = Services("ad_click"))
    services->Game().NewDesignEvent("ad_click");
}

void AdClickedProduct() {
  if (AmplitudeTracking* tracking = Tracking("ad clicked")) tracking->TrackingAdClicked();
}

void RewardAdStarted(bool status, const std::string& adUnitId) {
  if (AmplitudeTracking* tracking = Tracking("reward ad started"))
    tracking->TrackingStartRewardAds(status, "", adUnitId, "");
}

}  // namespace KX::Ad::Reports
