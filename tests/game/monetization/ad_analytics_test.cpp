/*
 * Checks which analytics services receive which advertising events, with which fields. Three tests
 * call the static senders directly; the last lets a shown interstitial trigger them. Each test
 * starts the fixture's world, clears the recorded events so that start-up traffic does not count,
 * acts, and then compares what was recorded.
 */
#include <gtest/gtest.h>

#include "Monetization/MobileAnalytic.h"
#include "ads_fixture.h"

namespace {

using KX::Ad::MobileAnalytic;
using test::Expected;

struct AdAnalytics : test::AdsWorld, ::testing::Test {
  // Filters by name only, across all services, so a size of 1 also means that just one service got
  // the event. With no match the result is an empty array, not null.
  nlohmann::ordered_json Reported(const std::string& name) const {
    nlohmann::ordered_json all = RecordedEvents::Reported(), out = nlohmann::ordered_json::array();
    for (auto& e : all)
      if (e["name"] == name) out.push_back(e);
    return out;
  }
};

TEST_F(AdAnalytics, RevenueGoesToAttributionAndProductAnalytics) {
  Start();
  Step(0.1);  // the product-analytics controller hands its SDK to the tracking
  events.clear();
  MobileAnalytic::SendAdRevenueToSingular(0.0123456789012345678, "inter-unit", "INTER", "estimated",
                                          "Desktop", "level_end");
  // The revenue is expected as text with 15 significant digits: 0.0123456789012345678 becomes
  // 0.0123456789012346.
  EXPECT_EQ(Reported("ad revenue"), Expected(R"([{"service":"product_analytics","name":"ad revenue",
      "fields":{"ad_unit_id":"inter-unit","$ad_revenue":"0.0123456789012346",
      "ad_network_name":"Desktop","ad_precision":"estimated","ad_placement_name":"level_end",
      "ad_currency":"USD","ad_type":"INTER","ad_platform":"ApplovinMax"}}])"));
  // Stops the test here, since front() on an empty list is undefined.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().service, sdk::AnalyticsService::Attribution);
  // The app-analytics service has not started: no "ad_impression".
  EXPECT_TRUE(Reported("ad_impression").empty());
}

TEST_F(AdAnalytics, LoadFailureWithoutResponsesHasAnEmptyDetail) {
  Start();
  events.clear();
  sdk::ads::ErrorInfo error{sdk::ads::ErrorCode::NoNetwork, "No network connection", {}};
  error.waterfallInfo.latencyMillis = 250;
  MobileAnalytic::SendLatencyLoadFailedData("rewarded-unit", "Rewarded", error);
  // The detail is itself JSON packed into a string field, hence the escaped quotes; without
  // network responses its list is empty.
  EXPECT_EQ(Reported("load_failed_latency"),
            Expected(R"([{"service":"attribution","name":"load_failed_latency","fields":{
      "ad_unit_id":"rewarded-unit","ad_type":"Rewarded","latency":250,
      "error_massage":"No network connection","error_code":"NoNetwork",
      "error_detail":"{\"data\":[]}"}}])"));
}

TEST_F(AdAnalytics, WatchMilestonesGoOutOncePerCount) {
  Start();
  events.clear();
  // The neighbours 2, 4, 6, 11 and 21 must send nothing, which shows that a milestone needs the
  // exact count, not just reaching it.
  for (int count : {2, 3, 4, 5, 6, 10, 11, 20, 21}) MobileAnalytic::SendWatchAd(count);
  std::vector<std::string> sent;
  for (const auto& e : events)
    sent.push_back(std::string(sdk::ServiceName(e.service)) + " " + e.name);
  // The comparison also fixes the order of services within a count.
  EXPECT_EQ(sent,
            (std::vector<std::string>{"game_analytics WATCH_3_ADS", "attribution WATCH_3_ADS",
                                      "game_analytics WATCH_5_ADS", "attribution WATCH_5_ADS",
                                      "app_analytics WATCH_5_ADS", "app_analytics WATCH_10_ADS",
                                      "app_analytics WATCH_20_ADS"}));
}

// A shown interstitial: counted, its watch time rounded up, its revenue reported.
TEST_F(AdAnalytics, AShownInterstitialIsCountedAndTimed) {
  // A fraction of a second shows the rounding: 0.2 s is reported as "1".
  network.Of(sdk::ads::AdFormat::Interstitial).watchSeconds = 0.2f;
  Start();
  Ready();
  events.clear();
  const int before = ads->db->WATCH_AD_NUM_ALL_GAME_LIFE();
  ads->ShowInterstitial();
  Step(1);
  EXPECT_EQ(ads->db->WATCH_AD_NUM_ALL_GAME_LIFE(), before + 1);
  const auto spent = Reported("WATCH_AD_SPENT_TIME");
  ASSERT_EQ(spent.size(), 1u);
  EXPECT_EQ(spent[0]["fields"]["watch_time"], "1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "spent watch ad time: 1s"));
  EXPECT_EQ(Reported("ad revenue").size(), 1u);
  EXPECT_EQ(Reported("Ad:Show:Interstitial").size(), 1u);
  EXPECT_EQ(Reported("Ad:Show:Interstitial")[0]["fields"]["ad_sdk_name"], "applovin max");
}

}  // namespace
