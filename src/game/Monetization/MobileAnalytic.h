#pragma once
// The ad SDK's callbacks as analytics events: the revenue of every paid impression to
// the attribution, product-analytics and app-analytics services; load latencies and
// load failures to the attribution service; watch time and lifetime ad milestones to
// the game-analytics service (and some milestones further). Class-wide and stateless;
// the events reach the services of the live ad controller's world, and are dropped with
// a log line when there is none.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/ads/ad_types.h"

namespace KX::Ad {

struct WaterfallResponse {
  std::vector<std::string> data;
  // {"data":[...]} in list order.
  std::string ToJson() const;
};

class MobileAnalytic {
 public:
  static void SendLatencyLoadedData(const sdk::ads::AdInfo& adInfo);
  static void SendLatencyLoadFailedData(const std::string& adUnitId, const std::string& adFormat,
                                        const sdk::ads::ErrorInfo& error);
  static void SendAdRevenueToSingular(double revenue, const std::string& adUnitId,
                                      const std::string& adType, const std::string& precision,
                                      const std::string& networkName,
                                      const std::string& placementName);
  static void SendSpentWatchAdTime(const sdk::ads::AdInfo& adInfo, int32_t spentTime);
  static void SendWatchAd(int32_t watchAd);
};

}  // namespace KX::Ad
