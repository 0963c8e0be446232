/*
 * Checks the service layers of the analytics SDK through the events that reach the recorder's
 * observer. The fixture keeps a log capture, an SDK whose clock stands at 0 and a list of observed
 * events, so a test calls a service and then reads the list or the log. Product and game events
 * pass only after Init or Initialize, so those calls come first, while the app and attribution
 * services are used here without any.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/log.h"
#include "sdk/analytics/analytics_sdk.h"

namespace {

// `log` is declared before `sdk`, so it is built first and destroyed last, and its lifetime spans
// the SDK's start and shutdown.
struct Layers : ::testing::Test {
  engine::LogCapture log;
  sdk::AnalyticsSdk sdk{{}, [] { return 0.0; }};
  std::vector<sdk::AnalyticsEvent> events;
  Layers() {
    sdk.Recorder().SetObserver([this](const sdk::AnalyticsEvent& e) { events.push_back(e); });
  }
};

TEST_F(Layers, EventsBeforeTheirServiceStartsAreDroppedWithALogLine) {
  sdk.Product().LogEvent("level started");
  sdk.Game().NewDesignEvent("first_open");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log,
                           "product analytics: event \"level started\" dropped, the SDK is not "
                           "initialised yet"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log,
                           "game analytics: event \"first_open\" dropped, the SDK is not "
                           "initialised yet"));
  sdk.Product().Init("");
  sdk.Game().Initialize();
  sdk.Product().LogEvent("level started");
  sdk.Game().NewDesignEvent("first_open");
  // Exactly two: the events refused above are gone for good. Had they been queued and replayed at
  // start, there would be four.
  ASSERT_EQ(events.size(), 2u);
  // Without a data folder the id still exists, for this run.
  EXPECT_EQ(sdk.Product().GetDeviceId().size(), 36u);
}

TEST_F(Layers, GameAnalyticsNamesProgressionAndResourceEventsByTheirParts) {
  sdk.Game().Initialize();
  sdk.Game().NewProgressionEvent(sdk::ProgressionStatus::Complete, "world", "level_3", "stage",
                                 120);
  // With no score the event carries no field at all, rather than a score of 0.
  sdk.Game().NewProgressionEvent(sdk::ProgressionStatus::Start, "world");
  sdk.Game().NewResourceEvent(sdk::ResourceFlowType::Sink, "coins", 5.f, "booster", "sort");
  sdk.Game().NewDesignEvent("WATCH", 2.5f);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "Complete:world:level_3:stage");
  // The score travels as a field, outside the name. std::get throws on another stored type, so
  // this also pins it to int64_t, while the float amounts below must arrive as double.
  EXPECT_EQ(std::get<int64_t>(events[0].fields.at(0).value), 120);
  EXPECT_EQ(events[1].name, "Start:world");
  EXPECT_TRUE(events[1].fields.empty());
  EXPECT_EQ(events[2].name, "Sink:coins:booster:sort");
  EXPECT_EQ(std::get<double>(events[2].fields.at(0).value), 5.0);
  EXPECT_EQ(std::get<double>(events[3].fields.at(0).value), 2.5);
}

TEST_F(Layers, RemoteConfigListenersHearInitialisationAndLaterUpdatesUntilRemoved) {
  int heard = 0;
  const int id = sdk.Game().AddRemoteConfigsListener([&] { ++heard; });
  sdk.Game().Initialize();
  sdk.Game().RaiseRemoteConfigsUpdated();
  sdk.Game().RemoveRemoteConfigsListener(id);
  sdk.Game().RaiseRemoteConfigsUpdated();
  // One call from Initialize and one from the first raise; the raise after removal adds nothing.
  EXPECT_EQ(heard, 2);
}

TEST(AppAnalyticsLayer, TheDependencyCheckAnswersOnAnotherThreadWithTheConfiguredStatus) {
  for (const auto status :
       {sdk::DependencyStatus::Available, sdk::DependencyStatus::UnavailableMissing}) {
    sdk::AnalyticsOptions options;
    options.appDependencyStatus = status;
    sdk::AnalyticsSdk sdk(options, [] { return 0.0; });
    std::promise<std::pair<sdk::DependencyStatus, std::thread::id>> answer;
    sdk.App().CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) {
      answer.set_value({s, std::this_thread::get_id()});
    });
    // get() blocks until the callback has run, which keeps `answer`, captured by reference, alive
    // for the other thread.
    const auto [got, thread] = answer.get_future().get();
    EXPECT_EQ(got, status);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

TEST_F(Layers, AppAnalyticsKeepsParametersToTextsAndDoublesAndAttributionRecordsAdRevenue) {
  sdk.App().LogEvent("x", {{"a", int64_t{3}}, {"b", true}, {"c", std::string("t")}, {"d", 0.5}});
  sdk.GetAttribution().AdRevenue({.adPlatform = "AppLovinMax",
                                  .currency = "USD",
                                  .revenue = 0.01,
                                  .adUnitId = "u",
                                  .adType = "INTER",
                                  .precision = "exact",
                                  .networkName = "n",
                                  .placementName = "p"});
  ASSERT_EQ(events.size(), 2u);
  // The integer 3 arrives as the double 3.0 and the flag as the text "true".
  EXPECT_EQ(std::get<double>(events[0].fields[0].value), 3.0);
  EXPECT_EQ(std::get<std::string>(events[0].fields[1].value), "true");
  EXPECT_EQ(events[1].name, "ad_revenue");
  std::vector<std::string> names;
  for (const auto& f : events[1].fields) names.push_back(f.name);
  // Comparing whole vectors pins the order of the fields as well as their names.
  EXPECT_EQ(names,
            (std::vector<std::string>{"ad_platform", "currency", "revenue", "ad_unit_id", "ad_type",
                                      "precision", "network_name", "placement_name"}));
}

}  // namespace
