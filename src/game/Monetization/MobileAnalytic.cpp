/*
 * Turns ad SDK results into analytics events and sends them at once, holding nothing between
 * calls. Methods fetch the services through Reports with a name for the event, and a null result
 * means that nothing goes to those services. Load events go to attribution, watch time to game
 * analytics, while revenue and watch milestones are spread over several services.
 */
#include "Monetization/MobileAnalytic.h"

#include "Analytics/FirebaseAnalyticController.h"
#include "Monetization/AdReports.h"
#include "Tracking/AmplitudeTracking.h"
#include "engine/json/json_record.h"
#include "engine/log.h"
#include "sdk/analytics/analytics_sdk.h"

namespace KX::Ad {

// Two entries "a" and "b" give {"data":["a","b"]}.
std::string WaterfallResponse::ToJson() const {
  engine::Json json = engine::Json::object();
  json["data"] = data;
  return engine::DumpJson(json);
}

void MobileAnalytic::SendLatencyLoadedData(const sdk::ads::AdInfo& adInfo) {
  sdk::AnalyticsSdk* services = Reports::Services("loaded_latency");
  if (!services) return;
  // The latency is sent as a 64-bit integer, not as text like the other fields.
  services->GetAttribution().Event("loaded_latency",
                                   {{"ad_unit_id", adInfo.adUnitIdentifier},
                                    {"ad_type", adInfo.adFormat},
                                    {"network_name", adInfo.networkName},
                                    {"placement", adInfo.placement},
                                    {"network_placement", adInfo.networkPlacement},
                                    {"latency", int64_t{adInfo.waterfallInfo.latencyMillis}}});
}

void MobileAnalytic::SendLatencyLoadFailedData(const std::string& adUnitId,
                                               const std::string& adFormat,
                                               const sdk::ads::ErrorInfo& error) {
  // The answers of all the networks tried are packed, in order, into one JSON string, so that they
  // fit the single error_detail field.
  WaterfallResponse responses;
  for (const sdk::ads::NetworkResponse& r : error.waterfallInfo.networkResponses)
    responses.data.push_back(r.ToString());
  const std::string detail = responses.ToJson();
  sdk::AnalyticsSdk* services = Reports::Services("load_failed_latency");
  if (!services) return;
  services->GetAttribution().Event(
      "load_failed_latency", {{"ad_unit_id", adUnitId},
                              {"ad_type", adFormat},
                              {"latency", int64_t{error.waterfallInfo.latencyMillis}},
                              {"error_massage", error.message},
                              {"error_code", std::string(sdk::ads::ErrorCodeName(error.code))},
                              {"error_detail", detail}});
}

// Reports one impression to three services, not just the one in the name. Each destination is
// checked separately, so a missing one does not hold back the others. The revenue is labelled
// "USD" without any conversion, so the caller must pass dollars.
void MobileAnalytic::SendAdRevenueToSingular(double revenue, const std::string& adUnitId,
                                             const std::string& adType,
                                             const std::string& precision,
                                             const std::string& networkName,
                                             const std::string& placementName) {
  if (sdk::AnalyticsSdk* services = Reports::Services("ad revenue")) {
    services->GetAttribution().AdRevenue(
        {"AppLovinMax", "USD", revenue, adUnitId, adType, precision, networkName, placementName});
  }
  if (AmplitudeTracking* tracking = Reports::Tracking("ad revenue")) {
    // The order differs from the attribution call above: network, precision and placement come
    // before the ad type here. These neighbours are all strings, so a swap would compile
    // unnoticed.
    tracking->SendAdRevenueToAmplitude(adUnitId, networkName, precision, placementName, "USD",
                                       adType, "ApplovinMax", revenue, "ad revenue");
  }
  // Sends only once the app-analytics service has started.
  KX::Analytic::FirebaseAnalyticController::TrackingAdRevenue(revenue, adUnitId, adType, precision,
                                                              networkName, placementName);
}

void MobileAnalytic::SendSpentWatchAdTime(const sdk::ads::AdInfo& adInfo, int32_t spentTime) {
  // Logged before the services are looked up, so the time shows in the log even when the event is
  // dropped.
  engine::Log::Info(engine::FormatText("spent watch ad time: {0}s", {std::to_string(spentTime)}));
  sdk::AnalyticsSdk* services = Reports::Services("WATCH_AD_SPENT_TIME");
  if (!services) return;
  // Unlike the latency events, the number goes out as text: 30 seconds is sent as "30".
  services->Game().NewDesignEvent("WATCH_AD_SPENT_TIME",
                                  sdk::EventFields{{"ad_unit_id", adInfo.adUnitIdentifier},
                                                   {"ad_type", adInfo.adFormat},
                                                   {"network_name", adInfo.networkName},
                                                   {"placement", adInfo.placement},
                                                   {"network_placement", adInfo.networkPlacement},
                                                   {"watch_time", std::to_string(spentTime)}});
}

// Sends a milestone only when the count is exactly 3, 5, 10 or 20. The caller must therefore pass
// every count as it is reached: a jump from 4 to 6 sends nothing for 5.
void MobileAnalytic::SendWatchAd(int32_t watchAd) {
  if (watchAd != 3 && watchAd != 5 && watchAd != 10 && watchAd != 20) return;
  sdk::AnalyticsSdk* services = Reports::Services("WATCH_ADS");
  if (!services) return;
  // A count of 5 gives "WATCH_5_ADS", the same name for every service that receives it.
  const std::string name = engine::FormatText("WATCH_{0}_ADS", {std::to_string(watchAd)});
  // The routing differs by count: 3 goes to game analytics and attribution, 5 to those two and app
  // analytics, and 10 and 20 to app analytics alone.
  if (watchAd == 3 || watchAd == 5) {
    services->Game().NewDesignEvent(name);
    services->GetAttribution().Event(name);
  }
  // The app-analytics event does not wait for that service's start-up.
  if (watchAd != 3) services->App().LogEvent(name);
}

}  // namespace KX::Ad
