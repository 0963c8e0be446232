// The campaign player through `dockside sim`: from a fresh store through the
// tutorial and the first level files, every level won through the game's own
// popups and reloads, the board's rules checked every frame, one frame rate per
// level from the five.

#include "app/sim/campaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "../../support/full_disk.h"
#include "app/commands.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int status;
  json report;
  std::string err;
};

class Campaign : public ::testing::Test {
 protected:
  Outcome Sim(const json& scenario) {
    std::ofstream(dir / "scenario.json") << scenario.dump();
    return Run();
  }
  // The scenario written last, again.
  Outcome Run() {
    std::ostringstream out, err;
    const int status = app::Main({"sim", (dir / "scenario.json").string()}, out, err);
    return {status, json::parse(out.str(), nullptr, false), err.str()};
  }
  engine::LogCapture quiet;
  test::ScratchDir dir;
};

TEST_F(Campaign, TheFirstEightLevelsAreWonThroughTheGameAtEveryFrameRate) {
  const Outcome run = Sim({{"player", "campaign"},
                           {"seed", 5},
                           {"data_dir", (dir / "data").string()},
                           {"until", {{"stored_level", 9}}}});
  ASSERT_EQ(run.status, 0) << run.err;
  const json& c = run.report["campaign"];
  EXPECT_EQ(c["faults"], json::array()) << c["faults"].dump(2);
  EXPECT_TRUE(c["reached"]);
  EXPECT_EQ(c["levels_won"], 8);
  ASSERT_EQ(c["levels"].size(), 8u);
  std::set<std::string> rates;
  for (size_t i = 0; i < 8; ++i) {
    const json& level = c["levels"][i];
    EXPECT_EQ(level["stored"], i + 1);
    EXPECT_EQ(level["current"], i + 1);
    EXPECT_TRUE(level["won"]) << level.dump();
    for (const json& rate : level["rates"]) rates.insert(rate.get<std::string>());
  }
  EXPECT_TRUE(c["levels"][0]["file"].is_null()) << "the tutorial map";
  EXPECT_EQ(c["levels"][1]["file"], "level_002.json");
  EXPECT_EQ(rates.size(), 5u) << "30, 60, 120, 144 Hz and irregular steps";
  // The progress is in the store, as a player's would be.
  EXPECT_NE(run.report["store"]["USER_INFO"].get<std::string>().find("\"level\":9"),
            std::string::npos);
  EXPECT_EQ(run.report["stopped_by"], "until");
}

// On a full disk the player plays on, but the campaign never claims a level it could not
// save: the refusal is in the report, the exit status and the log, the store keeps the
// level it held, and the next run (with room again) reaches the level from there.
TEST_F(Campaign, AFullDiskIsReportedAndTheLevelItCouldNotSaveIsNeverReached) {
  const json first = {{"player", "campaign"},
                      {"seed", 5},
                      {"data_dir", (dir / "data").string()},
                      {"until", {{"stored_level", 2}}}};
  ASSERT_EQ(Sim(first).status, 0);
  json next = first;
  next["until"] = {{"stored_level", 3}};
  std::ofstream(dir / "scenario.json") << next.dump();
  Outcome full;
  {
    test::FullDisk disk;
    full = Run();
  }
  EXPECT_EQ(full.status, 1) << full.err;
  EXPECT_FALSE(full.report["campaign"]["reached"]);
  EXPECT_EQ(full.report["stopped_by"], "error");
  const json& saving = full.report["progress_not_saved"];
  EXPECT_GE(saving["refused_writes"].get<int>(), 1) << full.report.dump(2);
  EXPECT_FALSE(saving["saved"]);
  EXPECT_NE(saving["last_refusal"].get<std::string>().find("cannot store \"USER_INFO\""),
            std::string::npos);
  EXPECT_NE(full.report["error"].get<std::string>().find("stored level 3 is not saved"),
            std::string::npos)
      << full.report["error"];
  EXPECT_NE(full.report["log"].dump().find("the progress is not saved (level 3"),
            std::string::npos);
  EXPECT_NE(full.report["store"]["USER_INFO"].get<std::string>().find("\"level\":2"),
            std::string::npos);

  const Outcome after = Sim(next);
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_TRUE(after.report["campaign"]["reached"]);
  EXPECT_FALSE(after.report.contains("progress_not_saved"));
}

// A broken rule fails the run: here a passenger template that leaves out a group of
// the second level, whose boats then wait for passengers that were never made.
TEST_F(Campaign, ABrokenRuleFailsTheRunNamingTheLevelAndTheRule) {
  const fs::path content = dir / "content";
  fs::copy(DOCKSIDE_CONTENT_DIR, content, fs::copy_options::recursive);
  json scene = json::parse(std::ifstream(content / "scene.json"));
  for (json& t : scene["passenger_templates"]) {
    json& groups = t["groups"];
    groups.erase(std::remove(groups.begin(), groups.end(), json("Group_3")), groups.end());
  }
  std::ofstream(content / "scene.json") << scene.dump(2);
  const Outcome run = Sim({{"player", "campaign"},
                           {"settings", {{"content.dir", content.string()}}},
                           {"until", {{"stored_level", 3}}}});
  EXPECT_EQ(run.status, 1) << run.err;
  const json& faults = run.report["campaign"]["faults"];
  ASSERT_FALSE(faults.empty()) << run.report["campaign"].dump(2);
  const std::string first = faults[0];
  EXPECT_EQ(first.find("level 2 (level_002.json) try 1"), 0u) << first;
  EXPECT_NE(first.find("waiting passengers by colour do not match free seats"), std::string::npos)
      << first;
  EXPECT_EQ(run.report["campaign"]["fault_board"]["fault"], first);
  EXPECT_NE(run.err.find(first), std::string::npos) << "the fault is on standard error too";
}

TEST_F(Campaign, AScenarioThatTapsOrNamesALevelIsRefused) {
  const json cases[] = {
      {{"player", "campaign"}, {"level_file", "x.json"}, {"until", {{"stored_level", 3}}}},
      {{"player", "campaign"},
       {"actions", {{{"at", 1}, {"tap_boat", "Boat_4_Seat_1"}}}},
       {"until", {{"stored_level", 3}}}},
      {{"player", "campaign"}, {"until", {{"seconds", 3}}}},
      {{"player", "robot"}, {"until", {{"stored_level", 3}}}},
      {{"player", "campaign"}, {"frame_rates", {50}}, {"until", {{"stored_level", 3}}}},
      {{"frame_rates", {30}}, {"until", {{"stored_level", 3}}}},
      {{"greedy_tries", 1}, {"until", {{"stored_level", 3}}}},
  };
  for (const json& scenario : cases) {
    const Outcome run = Sim(scenario);
    EXPECT_EQ(run.status, 1) << scenario.dump();
    EXPECT_EQ(run.report["stopped_by"], "error") << scenario.dump();
  }
}

// Played greedily, level 4 of seed 23 runs out of space and is offered a revive. An ad
// that pays takes it; one that never comes or closes halfway gives nothing, so the
// player gives the offer up and wins the level on a retry.
TEST_F(Campaign, AReviveAdThatDoesNotPayIsGivenUpAndTheLevelRetried) {
  struct Case {
    const char* rewardedAd;
    int revives;
    bool retried;
  };
  for (const Case& c :
       {Case{"rewarded", 1, false}, Case{"not_rewarded", 0, true}, Case{"not_ready", 0, true}}) {
    SCOPED_TRACE(c.rewardedAd);
    const Outcome run = Sim({{"player", "campaign"},
                             {"seed", 23},
                             {"greedy_tries", 4},
                             {"rewarded_ad", c.rewardedAd},
                             {"until", {{"stored_level", 5}}}});
    ASSERT_EQ(run.status, 0) << run.err;
    const json& campaign = run.report["campaign"];
    EXPECT_EQ(campaign["faults"], json::array());
    ASSERT_EQ(campaign["levels"].size(), 4u);
    const json& level = campaign["levels"][3];
    EXPECT_TRUE(level["won"]) << level.dump();
    EXPECT_EQ(level["revives"], c.revives) << level.dump();
    EXPECT_EQ(level["tries"].get<int>() > 1, c.retried) << level.dump();
  }
}

TEST(FrameSteps, IrregularStepsSpreadFrom240HzTo20HzAndFollowTheSeed) {
  app::FrameSteps a(7), b(7), c(8);
  double shortest = 1, longest = 0;
  bool differ = false;
  for (int i = 0; i < 2000; ++i) {
    const double step = a.Next(app::kIrregular);
    shortest = std::min(shortest, step);
    longest = std::max(longest, step);
    EXPECT_EQ(step, b.Next(app::kIrregular));
    differ |= step != c.Next(app::kIrregular);
  }
  EXPECT_GE(shortest, 1.0 / 240);
  EXPECT_LE(longest, 1.0 / 20);
  EXPECT_LT(shortest, 1.0 / 200) << "the steps spread over the range";
  EXPECT_GT(longest, 1.0 / 25);
  EXPECT_TRUE(differ);
  EXPECT_DOUBLE_EQ(a.Next(144), 1.0 / 144);
}

}  // namespace
