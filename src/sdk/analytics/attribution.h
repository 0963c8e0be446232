#pragma once
// The attribution service as the game sees it: custom events, with or without
// attributes, and ad-revenue records.

#include <string>

#include "sdk/analytics/event.h"

namespace sdk {

struct AttributionAdRevenue {
  std::string adPlatform;
  std::string currency;
  double revenue = 0;
  std::string adUnitId;
  std::string adType;
  std::string precision;
  std::string networkName;
  std::string placementName;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void Event(std::string name) = 0;
  virtual void Event(std::string name, EventFields attributes) = 0;
  virtual void AdRevenue(const AttributionAdRevenue& record) = 0;
};

}  // namespace sdk
