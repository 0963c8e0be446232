/*
 * Forwards ad, level and purchase events to the app-analytics service, dropping them until the
 * service is ready. CustomAwake requests the dependency check, whose success raises a process-wide
 * flag. Every send first goes through one lookup that needs both that flag and a live controller,
 * and builds its fields only if the lookup yields a service.
 */
#include "Analytics/FirebaseAnalyticController.h"

#include "engine/log.h"
#include "sdk/analytics/analytics_sdk.h"

namespace KX::Analytic {
namespace {

// The service of the live controller's world, or null (and a log line) while the
// event must be dropped.
sdk::AppAnalytics* Service(std::string_view event) {
  FirebaseAnalyticController* controller = FirebaseAnalyticController::Instance();
  // Both tests are needed: the flag is static, so it can stay true when there is no controller,
  // and the controller is what leads to the world owning the service.
  if (FirebaseAnalyticController::IsInitialized() && controller)
    return &sdk::Analytics(controller->GetWorld()).App();
  // A dropped event is not queued, so it is not sent later when the service becomes ready.
  engine::Log::Info("FirebaseAnalyticController: event \"" + std::string(event) +
                    "\" dropped, app analytics has not started");
  return nullptr;
}

}  // namespace

void FirebaseAnalyticController::CustomAwake() {
  // The flag outlives any one controller, so a later one skips the check once it has succeeded.
  if (isInitialized) return;
  // The answer comes on the service's thread: it only sets the flag, or logs.
  sdk::Analytics(GetWorld()).App().CheckAndFixDependenciesAsync([](sdk::DependencyStatus status) {
    if (status == sdk::DependencyStatus::Available) {
      isInitialized = true;
    } else {
      // The flag stays false here, so events keep being dropped; a later CustomAwake would ask
      // again.
      engine::Log::Info(engine::FormatText("can not fix dependency with status: {0}",
                                           {std::to_string(static_cast<int>(status))}));
    }
  });
}

void FirebaseAnalyticController::TrackingAdRevenue(double revenue, const std::string& adUnitId,
                                                   const std::string& adType,
                                                   const std::string& /*precision*/,
                                                   const std::string& networkName,
                                                   const std::string& placementName) {
  // The precision argument is accepted but not sent, and the placement name goes only to the log
  // line below.
  sdk::AppAnalytics* service = Service("ad_impression");
  if (!service) return;
  engine::Log::Info("FirebaseAnalyticController: ad_impression " + networkName + " " + adUnitId +
                    " " + placementName);
  // Revenue stays a number under "value", with the currency fixed to USD, so callers must pass
  // dollars.
  service->LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                      {"ad_source", networkName},
                                      {"ad_unit_name", adUnitId},
                                      {"ad_format", adType},
                                      {"value", revenue},
                                      {"currency", std::string("USD")}});
}

void FirebaseAnalyticController::TrackingLevelStart(const std::string& level,
                                                    const std::string& mode) {
  sdk::AppAnalytics* service = Service(sdk::AppAnalytics::kEventLevelStart);
  if (!service) return;
  service->LogEvent(
      std::string(sdk::AppAnalytics::kEventLevelStart),
      {{std::string(sdk::AppAnalytics::kParameterLevelName), level}, {"level_mode", mode}});
}

void FirebaseAnalyticController::TrackingLevelEnd(const std::string& level, const std::string& mode,
                                                  const std::string& success) {
  sdk::AppAnalytics* service = Service(sdk::AppAnalytics::kEventLevelEnd);
  if (!service) return;
  // The outcome is forwarded as the caller's text, without being interpreted.
  service->LogEvent(std::string(sdk::AppAnalytics::kEventLevelEnd),
                    {{std::string(sdk::AppAnalytics::kParameterLevelName), level},
                     {"level_mode", mode},
                     {std::string(sdk::AppAnalytics::kParameterSuccess), success}});
}

void FirebaseAnalyticController::TrackingIAP(const std::string& id, const std::string& price,
                                             const std::string& currency) {
  sdk::AppAnalytics* service = Service("iap_sdk");
  if (!service) return;
  // The price is sent as text exactly as received, beside its currency code; nothing is parsed or
  // converted.
  service->LogEvent("iap_sdk", {{"product_id", id}, {"price", price}, {"currency", currency}});
}

}  // namespace KX::Analytic
