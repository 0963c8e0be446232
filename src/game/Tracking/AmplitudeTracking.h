#pragma once
// The product-analytics events of gameplay, one operation per event. It holds the
// service's SDK instance, handed over by the product-analytics controller at start-up;
// an event raised before that is dropped with a log line.
//
//   AmplitudeController::Instance()->tracking->TrackingLevelStarted(level);

#include <cstdint>
#include <optional>
#include <string>

#include "Tracking/TrackingTypes.h"
#include "engine/component.h"
#include "sdk/analytics/product_analytics.h"

class AmplitudeTracking : public engine::Component {
 public:
  void Init(sdk::ProductAnalytics* amplitude) { this->amplitude = amplitude; }
  sdk::ProductAnalytics* Amplitude() const { return amplitude; }

  void TrackingTutorial();
  void TrackingLevelStarted(int64_t level);
  void TrackingLevelRetry(int64_t level, float timeDuration);
  void TrackingLevelRevive(int32_t timeDuration);
  void TrackingBoosterAction(BoosterAction booster, int32_t currentLevel);
  void TrackingBoosterCount(BoosterAction booster, int32_t number);
  void TrackingLevelRechallenge(int64_t level);
  void TrackingLevelComplete(int64_t level, float duration);
  void TrackingLevelFail(int64_t level, float timeDuration);
  void TrackingAdClicked();
  // `adId` absent: sent as the empty string. The network and placement are not sent.
  void TrackingStartRewardAds(bool status, const std::string& adNetwork,
                              const std::optional<std::string>& adId, const std::string& placement);
  void TrackingRewardAdComplete();
  void TrackingRewardAdFailed();
  void TrackingRating(const std::string& comment, int32_t rating);
  void TrackingButtonClick(ButtonType type);
  void SendAdRevenueToAmplitude(const std::string& adUnitId, const std::string& networkName,
                                const std::string& precision, const std::string& placementName,
                                const std::string& currency, const std::string& adType,
                                const std::string& platform, double revenue,
                                const std::string& adAction);
  void TrackingAdRevenue(const AmplitudeAdData& data);

 private:
  void Send(std::string eventType, sdk::EventFields properties = {});
  // The stored level of the player record, or 0 when the progress store is not up.
  static int64_t StoredLevel();

  sdk::ProductAnalytics* amplitude = nullptr;
};
