// The analytics of a run through `dockside sim`: the start-up events of the
// game-analytics controller in the report's events, and in the data folder's events
// file, from one run to the next; and the product-analytics uploads of a run held in
// the outbox while the device reports no connection.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "../../engine/store/scratch_dir.h"
#include "Level/LevelAssets.h"
#include "app/commands.h"
#include "app/sim/session.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/ingest_server.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kAnalyticsLevel = fs::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_005.json";

struct AnalyticsSim : ::testing::Test {
  engine::LogCapture quiet;
  test::ScratchDir dir;

  Json Sim(Json scenario) {
    scenario["level_file"] = kAnalyticsLevel.string();
    scenario["until"] = {{"seconds", 1}};
    test::WriteBytes(dir / "scenario.json", scenario.dump());
    std::ostringstream out, err;
    EXPECT_EQ(app::Main({"sim", (dir / "scenario.json").string()}, out, err), 0) << err.str();
    return Json::parse(out.str(), nullptr, false);
  }
  // The game-analytics events (the product-analytics controller's session marks come
  // with every run too).
  static std::vector<std::string> Names(const Json& report) {
    std::vector<std::string> names;
    for (const Json& event : report["events"])
      if (event["service"] == "game_analytics") names.push_back(event["name"]);
    return names;
  }
  static const Json& FirstGameEvent(const Json& report, size_t nth = 0) {
    for (const Json& event : report["events"])
      if (event["service"] == "game_analytics" && nth-- == 0) return event;
    return report["events"][0];
  }
};

TEST_F(AnalyticsSim, AFreshFolderReportsFirstOpenAndTheResolutionAndASecondRunOnlyTheResolution) {
  const Json scenario = {{"data_dir", (dir / "data").string()}};
  const Json first = Sim(scenario);
  ASSERT_TRUE(first.contains("events")) << first.dump();
  EXPECT_EQ(Names(first), (std::vector<std::string>{"first_open", "device_resolution"}));
  const Json& open = FirstGameEvent(first);
  std::vector<std::string> keys;
  for (auto it = open.begin(); it != open.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"t", "service", "name", "fields"}));
  EXPECT_EQ(open["service"], "game_analytics");
  EXPECT_NEAR(open["t"].get<double>(), 0.5 + 1.0 / 60, 1.0 / 60);
  EXPECT_EQ(FirstGameEvent(first, 1)["fields"],
            Json({{"resolution", "0x0"}}));  // headless: no screen
  EXPECT_EQ(first["store"]["IS_FIRST_OPEN"], 0);

  const Json second = Sim(scenario);
  EXPECT_EQ(Names(second), (std::vector<std::string>{"device_resolution"}));

  // The folder's events file holds both runs, as `dockside events` prints them.
  std::ostringstream out, err;
  ASSERT_EQ(app::Main({"--data-dir", (dir / "data").string(), "events"}, out, err), 0);
  std::istringstream lines(out.str());
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    const Json event = Json::parse(line);
    if (event["service"] == "game_analytics") names.push_back(event["name"]);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"first_open", "device_resolution", "device_resolution"}));
}

TEST_F(AnalyticsSim, WithoutADataFolderEveryRunIsAFreshInstall) {
  EXPECT_EQ(Names(Sim(Json::object())),
            (std::vector<std::string>{"first_open", "device_resolution"}));
  EXPECT_EQ(Names(Sim(Json::object())),
            (std::vector<std::string>{"first_open", "device_resolution"}));
}

// The device offline from the first frame, by a `network` action or by the setting;
// the action back online lets the outbox go, unless the setting holds the device
// offline for the whole run.
TEST(AnalyticsUpload, EventsWaitInTheOutboxWhileTheDeviceIsOfflineAndGoOnceItIsBack) {
  struct Case {
    const char* settingOffline;
    bool deliveredBackOnline;
  };
  for (const Case& c : {Case{"false", true}, Case{"true", false}}) {
    SCOPED_TRACE(std::string("device.offline ") + c.settingOffline);
    engine::LogCapture quiet;
    test::IngestServer server;
    test::ScratchDir dir;
    engine::Settings settings;
    const Json values = {{"analytics.host", "http://127.0.0.1:" + std::to_string(server.Port())},
                         {"analytics.api_key", test::kIngestKey},
                         {"analytics.flush_seconds", "0"},
                         {"device.offline", c.settingOffline}};
    ASSERT_FALSE(settings.LoadText(values.dump(), "test"));
    app::LevelSession session(DOCKSIDE_CONTENT_DIR, 1, {dir.Path(), &settings});
    auto level = ReadLevelFile(kAnalyticsLevel);
    ASSERT_TRUE(session.Load(std::get<LevelText>(level)).empty());

    // The session marks of the first frame go nowhere while the device is offline.
    session.SetNetwork(false);
    for (int i = 0; i < 60; ++i) session.Frame(1.0 / 60);
    sdk::ProductAnalyticsLayer& product = sdk::Analytics(session.World()).Product();
    sdk::Analytics(session.World()).Recorder().Flush();
    ASSERT_TRUE(product.Delivering());
    EXPECT_EQ(product.GetOutbox()->Count(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.Requests(), 0u);

    session.SetNetwork(true);
    session.Frame(1.0 / 60);
    if (c.deliveredBackOnline) {
      ASSERT_TRUE(server.WaitForEvents(1));
      EXPECT_EQ(server.Events()[0]["event_type"], "fisrt session");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_EQ(server.Requests(), 0u);
      EXPECT_EQ(product.GetOutbox()->Count(), 1u);
    }
  }
}

}  // namespace
