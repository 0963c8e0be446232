// The run's services through `dockside sim`: the offline popup freezing game time
// while the run's own clock goes on, and the store kept in the scenario's data folder
// from one run to the next.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kLevel = fs::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_005.json";

struct NetworkOutcome {
  int status;
  json report;
  std::string err;
};

class ServiceSim : public ::testing::Test {
 protected:
  NetworkOutcome Sim(json scenario) {
    scenario["level_file"] = kLevel.string();
    test::WriteBytes(dir / "scenario.json", scenario.dump());
    std::ostringstream out, err;
    const int status = app::Main({"sim", (dir / "scenario.json").string()}, out, err);
    return {status, json::parse(out.str(), nullptr, false), err.str()};
  }
  int Store(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", (dir / "data").string(), "store"});
    std::ostringstream out, err;
    return app::Main(args, out, err);
  }

  engine::LogCapture quiet;
  test::ScratchDir dir;
};

// The first entry of the report's network list saying `what` is `value`.
const json* Change(const json& network, const std::string& what, const json& value) {
  for (const json& entry : network)
    if (entry.contains(what) && entry[what] == value) return &entry;
  return nullptr;
}

TEST_F(ServiceSim, OfflineFreezesGameTimeFromTheNextCheckUntilThePopupHasShrunkAway) {
  const NetworkOutcome run = Sim({{"actions",
                                   {{{"at", 2}, {"network", "offline"}},
                                    {{"at", 4}, {"press", "NetworkCloseButton"}},  // still offline
                                    {{"at", 5}, {"network", "online"}},
                                    {{"at", 6}, {"press", "NetworkCloseButton"}}}},
                                  {"until", {{"seconds", 8}}}});
  ASSERT_EQ(run.status, 0) << run.err;
  const json& network = run.report["network"];
  ASSERT_EQ(network.size(), 7u) << network.dump();
  EXPECT_EQ(network[0]["reachability"], "local network");

  const json* offline = Change(network, "reachability", "none");
  const json* frozen = Change(network, "time_scale", 0.0);
  const json* resumed = Change(network, "time_scale", 1.0);
  ASSERT_TRUE(offline && frozen && resumed) << network.dump();
  const double freezeAt = (*frozen)["t_run"];
  const double resumeAt = (*resumed)["t_run"];
  EXPECT_NEAR((*offline)["t_run"].get<double>(), 2.0, 0.05);
  EXPECT_GT(freezeAt, 2.0);
  EXPECT_LE(freezeAt, 3.1) << "the first check after going offline opens the popup";
  EXPECT_NEAR(resumeAt, 6.5, 0.06) << "closed at 6 s, shrunk away 0.5 s later";
  EXPECT_NEAR((*Change(network, "popup", "closed"))["t_run"].get<double>(), resumeAt, 1e-9);
  // The press at 4 s, while offline, changed nothing: one opening, one closing.
  EXPECT_EQ(network[3]["popup"], "open");
  EXPECT_EQ(network[4]["reachability"], "local network");

  // Game time stood still from the freeze to the resume; the run's clock did not.
  EXPECT_NEAR((*resumed)["t"].get<double>(), (*frozen)["t"].get<double>(), 1e-9);
  EXPECT_NEAR(run.report["run_time"].get<double>(), 8.0, 0.02);
  EXPECT_NEAR(run.report["time"].get<double>(), 8.0 - (resumeAt - freezeAt), 0.02);
  // Timeline entries carry the run's clock where it differs from game time.
  size_t presses = 0;
  for (const json& e : run.report["timeline"]) {
    if (e["event"] != "press") continue;
    ++presses;
    EXPECT_NEAR(e["t_run"].get<double>(), presses == 1 ? 4.0 : 6.0, 0.02);
    EXPECT_NEAR(e["t"].get<double>(), (*frozen)["t"].get<double>(), 1e-9);
  }
  EXPECT_EQ(presses, 2u);
}

TEST_F(ServiceSim, ASecondRunInTheSameFolderSeesTheFirstRunsKeys) {
  const json scenario = {{"data_dir", (dir / "data").string()}, {"until", {{"seconds", 0.5}}}};
  const NetworkOutcome first = Sim(scenario);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.report["store"]["USER_INFO"],
            R"({"coin":0,"score":0,"level":1,"roundsPlayed":0})");

  ASSERT_EQ(Store({"set", "USER_INFO", R"({"coin":4,"score":0,"level":7,"roundsPlayed":6})"}), 0);
  ASSERT_EQ(Store({"set", "SESSION", "2", "--type", "int"}), 0);
  const NetworkOutcome second = Sim(scenario);
  ASSERT_EQ(second.status, 0) << second.err;
  // The remote flags' keys are written on the first run; no answer was ever stored.
  EXPECT_EQ(second.report["store"],
            json({{"USER_INFO", R"({"coin":4,"score":0,"level":7,"roundsPlayed":6})"},
                  {"SESSION", 2},
                  {"JSON_RESPONSE", ""},
                  {"IS_FIRST_OPEN", 1},  // the first-open event waits for 0.5 s after start
                  {"MUSIC_ON", 1},
                  {"SOUND_ON", 1},
                  {"SEEN_TIPS", ""}}));

  // A record that cannot be read back is kept beside the repaired one.
  ASSERT_EQ(Store({"set", "USER_INFO", R"({"coin":4,"level":"seven","roundsPlayed":6})"}), 0);
  const NetworkOutcome third = Sim(scenario);
  const json& store = third.report["store"];
  EXPECT_EQ(store["USER_INFO"], R"({"coin":4,"score":0,"level":1,"roundsPlayed":6})");
  ASSERT_EQ(store.size(), 8u) << store.dump();
  for (auto it = store.begin(); it != store.end(); ++it)
    if (it.key().starts_with("USER_INFO.damaged-")) {
      EXPECT_EQ(it.value(), R"({"coin":4,"level":"seven","roundsPlayed":6})");
    }
}

TEST_F(ServiceSim, NetworkAndPressActionsAreCheckedByName) {
  struct Case {
    json actions;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{{{"at", 1}, {"network", "sideways"}}}, "\"network\" must be \"offline\" or \"online\""},
      {{{{"at", 1}, {"press", 3}}}, "\"press\" must name an interface button"},
      {{{{"at", 1}, {"press", "NoSuchButton"}}}, "no interface button named \"NoSuchButton\""},
  };
  for (const Case& c : cases) {
    const NetworkOutcome run = Sim({{"actions", c.actions}, {"until", {{"seconds", 2}}}});
    EXPECT_EQ(run.status, 1) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  const NetworkOutcome bad = Sim({{"data_dir", 5}, {"until", {{"seconds", 1}}}});
  EXPECT_NE(bad.err.find("\"data_dir\" must name a folder"), std::string::npos) << bad.err;
}

}  // namespace
