/*
 * Calls the gameplay tracking operations and compares the events that reach the analytics services
 * with expected JSON. The fixture starts the services and puts a database, a product-analytics
 * tracker and a tracking controller on one object. Some operations take the level as an argument
 * and others read it from the stored user info, so tests set the stored level before those calls.
 * Several tests clear the recorded events between cases so that each case sees just its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Analytics/GameAnalyticController.h"
#include "Analytics/GameAnalyticEvent.h"
#include "Storage/Db.h"
#include "Tracking/AmplitudeTracking.h"
#include "Tracking/GameplayTracking.h"
#include "Tracking/TrackingController.h"
#include "engine/log.h"
#include "recorded_events.h"

namespace {

using test::Expected;

// RecordedEvents supplies the world and the list of events. As a base it is built before the
// constructor body below uses them.
struct GameplayEvents : test::RecordedEvents, ::testing::Test {
  engine::LogCapture log;
  AmplitudeTracking* tracking = nullptr;
  TrackingController* controller = nullptr;

  GameplayEvents() {
    // The services are started before the components that send through them are added.
    sdk::Analytics(world).Product().Init("");
    sdk::Analytics(world).Game().Initialize();
    engine::GameObject& object = world.CreateObject("Tracking");
    // Adding the database sets the static `Storage::Db::storage` that StoredLevel uses without
    // running a frame first.
    object.AddComponent<Storage::Db>();
    tracking = &object.AddComponent<AmplitudeTracking>();
    // The tracker sends through the pointer it is given here; a later Init replaces it.
    tracking->Init(&sdk::Analytics(world).Product());
    controller = &object.AddComponent<TrackingController>();
  }
  void StoredLevel(int level) {
    auto& info = Storage::Db::storage->USER_INFO();
    info.level = level;
    // The whole record is written back with only the level changed, so its other fields keep their
    // values.
    Storage::Db::storage->USER_INFO(info);
  }
};

// Each operation's event: its name, its properties in order, texts as texts and
// numbers as numbers, level times cut to whole seconds.
TEST_F(GameplayEvents, EveryProductAnalyticsOperationSendsItsEvent) {
  // Needed by the level revive case, which passes only the duration 31 and takes current_level 4
  // from storage.
  StoredLevel(4);
  // Each call is paired with the event it must send. Durations are cut, not rounded: 12.99 gives
  // 12 and 83.9 gives 83. Number types matter too: the booster count 2 is sent as the text "2",
  // while levels stay numbers.
  const std::vector<std::pair<std::function<void()>, const char*>> cases = {
      {[&] { tracking->TrackingTutorial(); }, R"({"name":"tutorial complete","fields":{}})"},
      {[&] { tracking->TrackingLevelStarted(7); },
       R"({"name":"level started","fields":{"current_level":7}})"},
      {[&] { tracking->TrackingLevelRetry(7, 12.99f); },
       R"({"name":"level retry","fields":{"current_level":7,"level_duration":12}})"},
      {[&] { tracking->TrackingLevelRevive(31); },
       R"({"name":"level revive","fields":{"out_of_space":"out_of_space","current_level":4,)"
       R"("level_duration":31}})"},
      {[&] { tracking->TrackingBoosterAction(BoosterAction::vip_slot, 4); },
       R"({"name":"booster active","fields":{"booster type":"vip_slot","current_level":4}})"},
      {[&] { tracking->TrackingBoosterCount(BoosterAction::add_slot, 2); },
       R"({"name":"booster active","fields":{"add_slot":"2"}})"},
      {[&] { tracking->TrackingLevelRechallenge(3); },
       R"({"name":"level rechallenge","fields":{"current_level":3}})"},
      {[&] { tracking->TrackingLevelComplete(7, 83.9f); },
       R"({"name":"level completed","fields":{"current_level":7,"level_duration":83}})"},
      {[&] { tracking->TrackingLevelFail(7, 40.5f); },
       R"({"name":"level failed","fields":{"current_level":7,"level_duration":40,)"
       R"("out_of_space":"out_of_space"}})"},
      {[&] { tracking->TrackingAdClicked(); }, R"({"name":"ad clicked","fields":{}})"},
      {[&] { tracking->TrackingStartRewardAds(false, "net", std::string("unit-1"), "p"); },
       R"({"name":"reward ad started","fields":{"ad_status":"False","ad_unit_id":"unit-1"}})"},
      {[&] { tracking->TrackingStartRewardAds(true, "net", std::nullopt, "p"); },
       R"({"name":"reward ad started","fields":{"ad_status":"True","ad_unit_id":""}})"},
      {[&] { tracking->TrackingRewardAdComplete(); },
       R"({"name":"reward ad completed","fields":{}})"},
      {[&] { tracking->TrackingRewardAdFailed(); }, R"({"name":"reward ad failed","fields":{}})"},
      {[&] { tracking->TrackingRating("nice", 5); },
       R"({"name":"show review","fields":{"comment":"nice","rating":5}})"},
      {[&] { tracking->TrackingButtonClick(ButtonType::daily_login); },
       R"({"name":"click button","fields":{"button_type":"daily_login"}})"},
      {[&] {
         // Revenue goes out as text, and a small value takes the exponent form: 0.00001 becomes
         // "1E-05". The order of the fields also differs from the order of the arguments.
         tracking->SendAdRevenueToAmplitude("unit", "net", "exact", "place", "USD", "INTER",
                                            "ApplovinMax", 0.00001, "ad revenue");
       },
       R"({"name":"ad revenue","fields":{"ad_unit_id":"unit","$ad_revenue":"1E-05",)"
       R"("ad_network_name":"net","ad_precision":"exact","ad_placement_name":"place",)"
       R"("ad_currency":"USD","ad_type":"INTER","ad_platform":"ApplovinMax"}})"},
  };
  for (const auto& [call, expected] : cases) {
    // Emptied first, so the count of one below belongs to this call alone.
    events.clear();
    call();
    ASSERT_EQ(events.size(), 1u) << expected;
    auto reported = Reported()[0];
    EXPECT_EQ(reported["service"], "product_analytics");
    // The service is checked on its own and then removed, which lets the table leave it out.
    reported.erase("service");
    EXPECT_EQ(reported, Expected(expected));
  }
}

TEST_F(GameplayEvents, ARevenueKeepsFifteenSignificantDigits) {
  // Leading zeros don't count as significant. The fifteen digits from the first 1 are
  // 123456789012345, and the 678 after them rounds the last one up to 6.
  tracking->SendAdRevenueToAmplitude("u", "n", "p", "pl", "USD", "t", "ApplovinMax",
                                     0.0123456789012345678, "ad revenue");
  ASSERT_EQ(events.size(), 1u);
  // The revenue is the second field, after the unit id. std::get throws if the value is held as a
  // number instead of text.
  EXPECT_EQ(std::get<std::string>(events[0].fields[1].value), "0.0123456789012346");
}

TEST_F(GameplayEvents, WithoutItsSdkAProductEventIsDroppedWithALogLine) {
  // Takes away the SDK that the fixture passed in.
  tracking->Init(nullptr);
  tracking->TrackingLevelStarted(2);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log,
                           "AmplitudeTracking: event \"level started\" dropped, no "
                           "product-analytics SDK yet"));
}

TEST_F(GameplayEvents, LevelMilestonesGoToTheirServicesInOrder) {
  // Levels 5 and 20 reach three services, 1 and 15 leave out app analytics, and 6 and 21 are no
  // milestones and send nothing. Where several services get the event, the order is attribution,
  // game analytics, app analytics.
  const std::vector<std::pair<int, const char*>> cases = {
      {5, R"([{"service":"attribution","name":"FINISH_LEVEL_5","fields":{}},
              {"service":"game_analytics","name":"FINISH_LEVEL_5","fields":{}},
              {"service":"app_analytics","name":"FINISH_LEVEL_5","fields":{}}])"},
      {15, R"([{"service":"attribution","name":"FINISH_LEVEL_15","fields":{}},
               {"service":"game_analytics","name":"FINISH_LEVEL_15","fields":{}}])"},
      {1, R"([{"service":"attribution","name":"FINISH_LEVEL_1","fields":{}},
              {"service":"game_analytics","name":"FINISH_LEVEL_1","fields":{}}])"},
      {20, R"([{"service":"attribution","name":"FINISH_LEVEL_20","fields":{}},
               {"service":"game_analytics","name":"FINISH_LEVEL_20","fields":{}},
               {"service":"app_analytics","name":"FINISH_LEVEL_20","fields":{}}])"},
      {6, "[]"},
      {21, "[]"},
  };
  for (const auto& [level, expected] : cases) {
    events.clear();
    StoredLevel(level);
    // FinishEvent takes no level and uses the stored one, so StoredLevel has to come first.
    controller->FinishEvent();
    EXPECT_EQ(Reported(), Expected(expected)) << "level " << level;
  }
}

TEST_F(GameplayEvents, TheLevelLengthEventCarriesEveryCountAsText) {
  // The five counts are all different, so two swapped fields would show up in the comparison.
  controller->TrackinglevelLength(83, 12, std::string("WIN"), 1, 2, 3, 4, 5);
  // A missing status is sent as an empty text and zero counts as "0"; no field is left out.
  controller->TrackinglevelLength(9, 3, std::nullopt, 0, 0, 0, 0, 0);
  EXPECT_EQ(Reported(), Expected(R"([
    {"service":"game_analytics","name":"LEVEL_LENGTH","fields":{"LEVEL_LENGTH":"83","LEVEL":"12",
     "LEVEL_STATUS":"WIN","REVIVE_CNT":"1","SORT_CNT":"2","SHUFFLE_CNT":"3","SPACE_CNT":"4",
     "ADD_SLOT":"5"}},
    {"service":"game_analytics","name":"LEVEL_LENGTH","fields":{"LEVEL_LENGTH":"9","LEVEL":"3",
     "LEVEL_STATUS":"","REVIVE_CNT":"0","SORT_CNT":"0","SHUFFLE_CNT":"0","SPACE_CNT":"0",
     "ADD_SLOT":"0"}}])"));
}

TEST_F(GameplayEvents, BoosterAndRewardDesignEvents) {
  TrackingGABooster(world, "BOOSTER_SORT");
  TrackingGADict(world, "REWARD_ADS", "RW_SHUFFLE");
  // Gives an event of the same form as TrackingGADict with "REWARD_ADS", so the caller passes only
  // the reward's name.
  TrackingRewardBooster(world, "RW_ADD_SLOT");
  // An empty name isn't filtered: the event still goes out, with CHECK as the number 1.
  TrackingGABooster(world, "");
  EXPECT_EQ(Reported(), Expected(R"([
    {"service":"game_analytics","name":"BOOSTER","fields":{"BOOSTER_NAME":"BOOSTER_SORT","CHECK":1}},
    {"service":"game_analytics","name":"REWARD_ADS","fields":{"REWARD_ADS":"RW_SHUFFLE"}},
    {"service":"game_analytics","name":"REWARD_ADS","fields":{"REWARD_ADS":"RW_ADD_SLOT"}},
    {"service":"game_analytics","name":"BOOSTER","fields":{"BOOSTER_NAME":"","CHECK":1}}])"));
}

TEST_F(GameplayEvents, ShorthandsReachTheControllersServiceAndCheckProgressionParts) {
  using KX::Analytic::Event::GameAnalyticEvent;
  // The fixture adds a TrackingController but no GameAnalyticController, which this static call
  // needs, so the event is dropped with a log line.
  GameAnalyticEvent::Event("VIP", {{"VIP", std::string("x")}});
  EXPECT_TRUE(events.empty());  // no controller yet
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "there is no game-analytics controller"));

  // No frame runs after this, so the controller's own timed events don't mix with the ones checked
  // below.
  world.CreateObject("GA").AddComponent<KX::Analytic::GameAnalyticController>();
  GameAnalyticEvent::Event("VIP", {{"VIP", std::string("x")}});
  // With no parts there is no event name to build, so this call leaves only the warning.
  GameAnalyticEvent::ProgressionEvent(sdk::ProgressionStatus::Start, {});
  // At most three parts go into the name: "d" is left out and the event is "Fail:a:b:c", with 7 as
  // its score.
  GameAnalyticEvent::ProgressionEvent(sdk::ProgressionStatus::Fail, 7, {"a", "b", "c", "d"});
  // The form without a score sends no fields at all.
  GameAnalyticEvent::ProgressionEvent(sdk::ProgressionStatus::Complete, {"a"});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Progression event param is empty."));
  EXPECT_EQ(Reported(), Expected(R"([
    {"service":"game_analytics","name":"VIP","fields":{"VIP":"x"}},
    {"service":"game_analytics","name":"Fail:a:b:c","fields":{"score":7}},
    {"service":"game_analytics","name":"Complete:a","fields":{}}])"));
}

}  // namespace
