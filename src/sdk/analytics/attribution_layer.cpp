/*
 * Turns attribution calls into events of the shared recorder; an ad-revenue record becomes one
 * event with eight fields in a fixed order.
 */
#include "sdk/analytics/analytics_layers.h"

namespace sdk {

void AttributionLayer::Event(std::string name, EventFields attributes) {
  recorder_.Record(AnalyticsService::Attribution, std::move(name), std::move(attributes));
}

void AttributionLayer::AdRevenue(const AttributionAdRevenue& record) {
  EventFields fields;
  fields.reserve(8);
  fields.push_back({"ad_platform", record.adPlatform});
  fields.push_back({"currency", record.currency});
  // Stays a double while the seven other fields are texts, so the journal shows it as a JSON
  // number.
  fields.push_back({"revenue", record.revenue});
  fields.push_back({"ad_unit_id", record.adUnitId});
  fields.push_back({"ad_type", record.adType});
  fields.push_back({"precision", record.precision});
  fields.push_back({"network_name", record.networkName});
  fields.push_back({"placement_name", record.placementName});
  recorder_.Record(AnalyticsService::Attribution, "ad_revenue", std::move(fields));
}

}  // namespace sdk
