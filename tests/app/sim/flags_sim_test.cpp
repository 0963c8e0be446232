// `dockside sim` with the remote flags served by an https server on loopback: the
// scenario's settings point the run at it, the report shows the flags, the exposures
// and every request, and the run's clock keeps step with the network.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands.h"
#include "engine/store/scratch_dir.h"
#include "support/flag_service.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kFlagsLevel = fs::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_002.json";

// In each entry the payload carries the value the report shows for the flag, while "key" is the
// variant name sent with its exposure: inter_end reads as 4 and is exposed as "on".
const std::string kAnswer = R"({
  "inter_end": {"key": "on", "expKey": "exp-1", "payload": {"inter_end": 4}},
  "turn_on_ads": {"key": "off", "expKey": "exp-2", "payload": {"turn_on_ads": false}},
  "show_review": {"key": "r9", "expKey": "exp-3", "payload": {"show_review": 9}},
  "lvl_start_ad": {"key": "late", "expKey": "exp-4", "payload": {"inter": 5, "banner": 2}}
})";

// The service is built from ca, so ca has to stay declared before it.
struct FlagsSim : ::testing::Test {
  test::TestCa ca;
  test::FlagService service{ca};
  test::ScratchDir dir;

  // Flags and analytics share one host, so the fetches and the exposure posts land in the same
  // service and can be compared there. The time-out is text because setting values must be
  // strings.
  json Settings(const char* timeout = "5") const {
    return {{"experiment.host", service.Base()},
            {"analytics.host", service.Base()},
            {"analytics.api_key", "sim-key"},
            {"http.ca_file", ca.CertFile()},
            {"http.timeout_seconds", timeout}};
  }

  // Passing status tells Run that the caller checks the exit code itself; without it a non-zero
  // code fails the test. Output that is not JSON comes back as a discarded value instead of
  // throwing, so callers expecting a good report check is_discarded first.
  json Run(const json& scenario, int* status = nullptr) {
    test::WriteBytes(dir / "scenario.json", scenario.dump());
    std::ostringstream out, err;
    const int code = app::Main(
        {"--data-dir", (dir / "data").string(), "sim", (dir / "scenario.json").string()}, out, err);
    if (status) *status = code;
    EXPECT_TRUE(status || code == 0) << err.str();
    return json::parse(out.str(), nullptr, false);
  }
};

TEST_F(FlagsSim, FlagsAreFetchedFromTheServiceAndEachReadFlagIsExposedOnce) {
  service.Answer(kAnswer);
  const json report = Run({{"level_file", kFlagsLevel.string()},
                           {"settings", Settings()},
                           {"actions",
                            {{{"at", 2.0}, {"read_flag", "inter_end"}},
                             {{"at", 2.0}, {"read_flag", "lvl_start_ad"}},
                             {{"at", 2.5}, {"read_flag", "inter_end"}},
                             {{"at", 3.0}, {"read_flag", "lvl_start_ad"}}}},
                           {"until", {{"seconds", 4}}}});
  ASSERT_FALSE(report.is_discarded());
  const json expectedFlags = {{"inter_end", 4},
                              {"turn_on_ads", false},
                              {"show_review", 9},
                              {"lvl_start_ad", {{"inter", 5}, {"banner", 2}, {"focus", -1}}},
                              {"ready", true},
                              {"fetched", true},
                              {"exposed", {"inter_end", "lvl_start_ad"}}};
  EXPECT_EQ(report["flags"], expectedFlags);

  // Two fetches, a game second apart, then one exposure per flag read.
  const json& http = report["http"];
  ASSERT_EQ(http.size(), 4u) << http;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(http[i]["method"], "GET");
    EXPECT_EQ(http[i]["address"], service.Base() + "/v1/vardata");  // no query
    EXPECT_EQ(http[i]["status"], 200);
    EXPECT_EQ(http[i]["error"], nullptr);
  }
  EXPECT_GE(http[1]["t"].get<double>() - http[0]["t"].get<double>(), 1.0);
  for (size_t i = 2; i < 4; ++i) {
    EXPECT_EQ(http[i]["method"], "POST");
    EXPECT_EQ(http[i]["address"], service.Base() + "/2/httpapi");
    EXPECT_EQ(http[i]["status"], 200);
    EXPECT_GE(http[i]["t"].get<double>(), 2.0);
  }

  // Both posts go out in the same frame and may arrive in either order. The run's
  // uploads share the exposures' endpoint and may reach it as the run ends: only the
  // exposures are counted.
  std::map<std::string, std::string> variants;
  for (const auto& post : service.Requests("POST")) {
    const json body = json::parse(post.body, nullptr, false);
    ASSERT_FALSE(body.is_discarded()) << post.body;
    EXPECT_EQ(body["api_key"], "sim-key");
    const json& event = body["events"][0];
    if (event["event_type"] != "$exposure") continue;
    EXPECT_EQ(event["device_id"], service.Requests("GET")[0].deviceId);
    EXPECT_TRUE(
        variants
            .emplace(event["event_properties"]["flag_key"], event["event_properties"]["variant"])
            .second);
  }
  EXPECT_EQ(variants,
            (std::map<std::string, std::string>{{"inter_end", "on"}, {"lvl_start_ad", "late"}}));
  for (const auto& get : service.Requests("GET")) EXPECT_EQ(get.authorization, "Api-Key sim-key");
}

// The service never answers; the time-out ends each fetch after as much game time as
// it took in wall time, and the run goes on.
TEST_F(FlagsSim, AStalledServiceTimesOutInGameTimeAsInPlay) {
  service.Set(test::FlagService::Mode::Stall, kAnswer);
  const json report = Run({{"level_file", kFlagsLevel.string()},
                           {"settings", Settings("0.5")},
                           {"until", {{"seconds", 2}}}});
  ASSERT_FALSE(report.is_discarded());
  // Ready without fetched: failed fetches still end the wait for flags, they just leave no answer
  // behind.
  EXPECT_EQ(report["flags"]["ready"], true);
  EXPECT_EQ(report["flags"]["fetched"], false);
  EXPECT_EQ(report["flags"]["exposed"], json::array());
  const json& http = report["http"];
  // A time-out does not cancel the second fetch; at about 0.5 s each, both end within the 2 s run.
  ASSERT_EQ(http.size(), 2u) << http;
  for (const json& get : http) {
    const double took = get["seconds"].get<double>();
    // The lower bound shows the fetch waited out its whole time-out; the upper one leaves a second
    // of slack for a slow machine.
    EXPECT_GE(took, 0.5);
    EXPECT_LT(took, 1.5);
    // With no response there is no status code, so the entry has null there and the reason in
    // "error".
    EXPECT_EQ(get["status"], nullptr);
    EXPECT_NE(get["error"].get<std::string>().find("no answer within 0.5 s"), std::string::npos);
  }
  service.Release();
}

// A device without a connection sends nothing: the fetch fails at once with its log
// line, as it would on the device, whether the setting says so for the whole run or
// the device loses its connection after the flags came (then the exposure fails).
TEST_F(FlagsSim, AnOfflineDeviceSendsNeitherTheFetchNorAnExposure) {
  service.Answer(kAnswer);
  json settings = Settings();
  settings["device.offline"] = "true";
  json report = Run(
      {{"level_file", kFlagsLevel.string()}, {"settings", settings}, {"until", {{"seconds", 2}}}});
  ASSERT_FALSE(report.is_discarded());
  EXPECT_TRUE(service.Requests("GET").empty());
  EXPECT_EQ(report["flags"]["ready"], true);
  EXPECT_EQ(report["flags"]["fetched"], false);
  const std::string failed = "Error fetching remote config: GET " + service.Base() +
                             "/v1/vardata: the device has no network connection";
  // Game time stands still behind the offline popup, so the second fetch never comes.
  size_t logged = 0;
  for (const json& line : report["log"]) logged += line["text"] == failed;
  EXPECT_EQ(logged, 1u) << report["log"];
  EXPECT_EQ(report["http"].size(), 1u) << report["http"];

  report = Run({{"level_file", kFlagsLevel.string()},
                {"settings", Settings()},
                {"actions",
                 {{{"at", 1.5}, {"network", "offline"}}, {{"at", 2}, {"read_flag", "inter_end"}}}},
                {"until", {{"seconds", 3}}}});
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(service.Requests("GET").size(), 2u);
  // The first run's analytics events, which waited in the outbox, may go at this run's
  // start to the same endpoint; no exposure does.
  for (const auto& post : service.Requests("POST"))
    EXPECT_EQ(post.body.find("$exposure"), std::string::npos) << post.body;
  EXPECT_EQ(report["flags"]["exposed"], json::array({"inter_end"}));
  const json& post = report["http"].back();
  EXPECT_EQ(post["method"], "POST");
  EXPECT_EQ(post["error"],
            "POST " + service.Base() + "/2/httpapi: the device has no network connection");
}

// Game runs and campaigns are held to the wall clock while a request is in flight, as
// level runs are: a service that answers in half a second answers within the run.
TEST_F(FlagsSim, GameRunsAndCampaignsKeepStepWithTheNetwork) {
  service.AnswerLate(kAnswer, 0.5);
  json report = Run({{"settings", Settings()}, {"until", {{"seconds", 1.2}}}});
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["flags"]["fetched"], true) << report["flags"];
  EXPECT_EQ(report["store"]["JSON_RESPONSE"], kAnswer);

  report =
      Run({{"player", "campaign"}, {"settings", Settings()}, {"until", {{"stored_level", 2}}}});
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["campaign"]["reached"], true);
  EXPECT_EQ(report["store"]["JSON_RESPONSE"], kAnswer);
  service.Release();
}

// Both runs must exit with 1 and still print a JSON report whose "error" names the offending key.
TEST_F(FlagsSim, MisspelledFlagsAndSettingsThatAreNotValuesAreRefusedByName) {
  int status = 0;
  // show_review is a flag in the report, yet read_flag does not accept it.
  json report = Run({{"level_file", kFlagsLevel.string()},
                     {"actions", {{{"at", 1}, {"read_flag", "show_review"}}}},
                     {"until", {{"seconds", 1}}}},
                    &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(report["error"].get<std::string>().find("\"read_flag\" must be one of"),
            std::string::npos)
      << report["error"];

  // The object under "experiment.host" is valid JSON but not a string, so it is refused by the
  // setting's name.
  report = Run({{"level_file", kFlagsLevel.string()},
                {"settings", {{"experiment.host", {{"nested", true}}}}},
                {"until", {{"seconds", 1}}}},
               &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(report["error"].get<std::string>().find("\"experiment.host\" must be a string"),
            std::string::npos)
      << report["error"];
}

}  // namespace
