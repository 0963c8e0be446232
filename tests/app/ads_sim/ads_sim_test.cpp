// End to end through `dockside sim`: start-up with consent and ads, rewarded ads earned
// and closed early, interstitials refused by each gate, the return to the app.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "engine/log.h"
#include "support/flag_service.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kLevel = fs::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_005.json";

// Runs the command line inside the test process against a scratch directory, then asserts on the
// JSON report it prints. The checks read three parts of that report: "ads" rows, "log" lines and
// "store" values.
class AdsSim : public ::testing::Test {
 protected:
  // Blocks until the simulated run ends, so a helper such as a fake service must be ready before
  // the call. Calls within one test share the same files and data directory: the scenario and
  // settings are rewritten, but whatever the earlier run stored under "data" is still there. Pass
  // `status` when the exit code matters; otherwise it is dropped.
  json Sim(const json& scenario, const json& settings, int* status = nullptr) {
    test::WriteBytes(dir / "scenario.json", scenario.dump());
    test::WriteBytes(dir / "settings.json", settings.dump());
    std::ostringstream out, err;
    const int code =
        app::Main({"--data-dir", (dir / "data").string(), "--settings",
                   (dir / "settings.json").string(), "sim", (dir / "scenario.json").string()},
                  out, err);
    if (status) *status = code;
    // With exceptions off, output that is not JSON becomes a discarded value instead of a throw.
    // The check below has to be an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value; its message carries the standard error text.
    json report = json::parse(out.str(), nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << err.str();
    return report;
  }
  // A complete advertising setup with a unit for each of the five formats. Tests change the
  // returned copy to remove or add a setting. The argument is true in the two tests about the
  // remote flags and false elsewhere.
  static json Settings(bool asyncWithRemote) {
    return {{"ads.sdk_key", std::string(86, 'x')},     {"ads.interstitial_unit", "inter-1"},
            {"ads.rewarded_unit", "rewarded-1"},       {"ads.app_open_unit", "open-1"},
            {"ads.banner_unit", "banner-1"},           {"ads.mrec_unit", "mrec-1"},
            {"ads.async_with_remote", asyncWithRemote}};
  }
  // The rows of one format and op, in order.
  static std::vector<json> Rows(const json& report, const std::string& format,
                                const std::string& op) {
    // "show" rows are requests and carry a result even when refused, while "shown" rows are ads
    // that came on screen. Comparing the two counts tells a refusal from a display.
    std::vector<json> rows;
    for (const json& row : report["ads"])
      if (row["format"] == format && row["op"] == op) rows.push_back(row);
    return rows;
  }
  static bool Logged(const json& report, const std::string& text) {
    // The whole text must match, not a part of it, so a reworded log line fails the tests that
    // look for it.
    for (const json& line : report["log"])
      if (line["text"] == text) return true;
    return false;
  }

  engine::LogCapture quiet;
  test::ScratchDir dir;
};

// One timeline covers all gates. The "no_ads" pair at 3 and 4 brackets the request at 3.1, and the
// "rewarded" list is used up in order: the ad at 12 is earned, the one at 30 is closed early.
// Moving an action's time can change which gate answers it.
TEST_F(AdsSim, StartUpWithConsentRewardedAdsAndGates) {
  const json scenario = {{"level_file", kLevel.string()},
                         {"until", {{"seconds", 70}}},
                         {"consent", {{"geography", "eea"}, {"answer", "accept"}}},
                         {"ads",
                          {{"interstitial", {{"watch_s", 3}}},
                           {"rewarded", {{"watch_s", 4}, {"rewarded", {"earn", "close"}}}},
                           {"app_open", {{"watch_s", 2}}}}},
                         {"actions",
                          {{{"at", 0.05}, {"show", "interstitial"}, {"placement", "early"}},
                           {{"at", 3}, {"no_ads", true}},
                           {{"at", 3.1}, {"show", "interstitial"}},
                           {{"at", 4}, {"no_ads", false}},
                           {{"at", 4.5}, {"show", "interstitial"}, {"placement", "level_end"}},
                           {{"at", 12}, {"show", "rewarded"}, {"placement", "sort"}},
                           {{"at", 30}, {"show", "rewarded"}},
                           {{"at", 40}, {"focus", "lost"}},
                           {{"at", 41}, {"focus", "back"}}}}};
  int status = -1;
  const json report = Sim(scenario, Settings(false), &status);
  // Stops here on a failed run, since the checks below index into a report that would lack their
  // rows.
  ASSERT_EQ(status, 0) << report.dump(1);
  // Consent first: the form was needed and accepted; then every format loads.
  EXPECT_TRUE(Logged(report, "Consent status is: Required"));
  EXPECT_TRUE(Logged(report, "Consent status: Obtained"));
  for (const char* format : {"app_open", "interstitial", "rewarded", "banner", "mrec"})
    EXPECT_FALSE(Rows(report, format, "loaded").empty()) << format;

  // Three requests give three results in time order: 0.05 comes before ads are initialized, 3.1
  // falls while "no_ads" is on, and 4.5 comes after it is off again. Only the last one yields a
  // "shown" and a "revenue" row.
  const auto interShows = Rows(report, "interstitial", "show");
  ASSERT_EQ(interShows.size(), 3u);
  EXPECT_EQ(interShows[0]["result"], "NotInitialized");
  EXPECT_EQ(interShows[0]["placement"], "early");
  EXPECT_EQ(interShows[1]["result"], "BuyNoAd");
  EXPECT_EQ(interShows[2]["result"], "Completed");
  ASSERT_EQ(Rows(report, "interstitial", "shown").size(), 1u);
  EXPECT_EQ(Rows(report, "interstitial", "shown")[0]["placement"], "level_end");
  EXPECT_EQ(Rows(report, "interstitial", "revenue").size(), 1u);

  const auto rewardedShows = Rows(report, "rewarded", "show");
  ASSERT_EQ(rewardedShows.size(), 2u);
  EXPECT_EQ(rewardedShows[0]["result"], "reward");
  EXPECT_EQ(rewardedShows[1]["result"], "not rewarded");
  EXPECT_EQ(Rows(report, "rewarded", "rewarded").size(), 1u);
  // An ad closed early still gets its "closed" row, so both appear here, though there is a single
  // "rewarded" row.
  const auto closed = Rows(report, "rewarded", "closed");
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[0]["result"], "rewarded");
  EXPECT_EQ(closed[1]["result"], "not rewarded");

  // Counted: the interstitial shown and the reward granted; the consent key untouched.
  EXPECT_EQ(report["store"]["WATCH_AD_NUM_ALL_GAME_LIFE"], 2);
  EXPECT_EQ(report["store"]["HAS_SHOW_CONSENT_DIALOG"], 0);
  EXPECT_EQ(report["store"]["UUID"].get<std::string>().size(), 36u);
  // The player's own return shows no app-open ad unless pacing allows it (it does not here).
  EXPECT_TRUE(Rows(report, "app_open", "shown").empty());
  // Rows are in time order.
  double last = 0;
  // Equal times pass, because several rows may fall at the same moment; a step backwards fails.
  for (const json& row : report["ads"]) {
    EXPECT_GE(row["t"].get<double>(), last);
    last = row["t"];
  }
}

// The remote flags switch ads off: every interstitial and app-open request is refused
// from then on; rewarded ads are not affected.
TEST_F(AdsSim, RemoteFlagsSwitchAdsOff) {
  // The authority comes first because the service is built from it, and its certificate file goes
  // into the settings so that the client can verify the service.
  test::TestCa ca;
  test::FlagService service{ca};
  service.Answer(R"({"turn_on_ads": {"key": "off", "payload": {"turn_on_ads": false}}})");
  json settings = Settings(true);
  settings.update({{"experiment.host", service.Base()},
                   {"analytics.api_key", "sim-key"},
                   {"http.ca_file", ca.CertFile()}});
  const json scenario = {{"level_file", kLevel.string()},
                         {"until", {{"seconds", 3}}},
                         {"actions",
                          {{{"at", 0.05}, {"show", "interstitial"}},
                           {{"at", 2}, {"show", "interstitial"}},
                           {{"at", 2}, {"show", "app_open"}},
                           {{"at", 2.5}, {"show", "rewarded"}}}}};
  const json report = Sim(scenario, settings);
  // Checked first so that a flag that never arrived is not mistaken for a gate that failed to
  // refuse.
  EXPECT_EQ(report["flags"]["turn_on_ads"], false) << report["flags"];
  const auto inter = Rows(report, "interstitial", "show");
  ASSERT_EQ(inter.size(), 2u);
  // Every gate that refuses is named, joined by "|". At 0.05 both apply; by 2 the ads are
  // initialized and the flag alone is left.
  EXPECT_EQ(inter[0]["result"], "NotInitialized|SetTurnOnAdFalse");
  EXPECT_EQ(inter[1]["result"], "SetTurnOnAdFalse");
  // A refused app-open request reports "Unknown" and does not name the gate, unlike an
  // interstitial.
  EXPECT_EQ(Rows(report, "app_open", "show")[0]["result"], "Unknown");
  // The switch does not apply to rewarded ads.
  EXPECT_FALSE(Rows(report, "rewarded", "shown").empty());
}

// With no experiment service the first fetch fails, and ads go on with the default.
TEST_F(AdsSim, AFailedFetchSwitchesAdsOnWithTheDefault) {
  // No "experiment.host" is set here, unlike in the test above. The request at 2 can complete only
  // if the failed fetch has been settled by then, so this also bounds how long ads wait for the
  // flags.
  const json scenario = {{"level_file", kLevel.string()},
                         {"until", {{"seconds", 8}}},
                         {"actions", {{{"at", 2}, {"show", "interstitial"}}}}};
  const json report = Sim(scenario, Settings(true));
  EXPECT_EQ(Rows(report, "interstitial", "show")[0]["result"], "Completed");
}

TEST_F(AdsSim, NoKeyMeansNoAdvertisingAndOneLogLine) {
  json settings = Settings(false);
  settings.erase("ads.sdk_key");
  const json scenario = {{"level_file", kLevel.string()},
                         {"until", {{"seconds", 2}}},
                         {"actions", {{{"at", 1}, {"show", "rewarded"}}}}};
  const json report = Sim(scenario, settings);
  EXPECT_TRUE(Logged(report, "advertising is off: no ad-mediation SDK key (setting ads.sdk_key)"));
  EXPECT_EQ(Rows(report, "rewarded", "show")[0]["result"], "not ready");
  // The one row is the refused request itself: without a key no format even tries to load.
  EXPECT_EQ(report["ads"].size(), 1u);
}

TEST_F(AdsSim, MisspelledAdKeysAreRefusedByName) {
  // Each fragment adds one mistake to a scenario that is otherwise valid, and `says` is the part
  // of the error that must name it. "banner" is a format that loads, yet it is no value for
  // "show".
  const struct {
    json scenario;
    const char* says;
  } cases[] = {
      {{{"ads", {{"interstitial", {{"fil", 1}}}}}}, "unknown key \"fil\""},
      {{{"ads", {{"inter", json::object()}}}}, "unknown key \"inter\""},
      {{{"consent", {{"geography", "europe"}}}}, "\"geography\" must be"},
      {{{"actions", {{{"at", 1}, {"show", "banner"}}}}}, "\"show\" must be"},
      {{{"actions", {{{"at", 1}, {"tap_boat", "B"}, {"placement", "x"}}}}},
       "\"placement\" does not go with \"tap_boat\""},
      {{{"actions", {{{"at", 1}, {"focus", "away"}}}}}, "\"focus\" must be"},
  };
  for (const auto& c : cases) {
    json scenario = {{"level_file", kLevel.string()}, {"until", {{"seconds", 1}}}};
    // Replaces whole top-level keys. No fragment contains "level_file" or "until", so the valid
    // base stays in place.
    scenario.update(c.scenario);
    int status = -1;
    const json report = Sim(scenario, Settings(false), &status);
    // A faulty scenario ends with 1; status 2 is for misuse of the command line itself.
    EXPECT_EQ(status, 1);
    EXPECT_NE(report.value("error", "").find(c.says), std::string::npos) << report["error"];
  }
}

}  // namespace
