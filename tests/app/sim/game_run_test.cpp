// Whole runs through `dockside sim`: from an empty data folder through start-up to
// the tutorial, won, and the next level from the store; out of space there, the
// revive taken through a locked extra dock, or declined and the level retried;
// a second run in the same folder resuming at the stored level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "engine/log.h"
#include "support/five_colours_content.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct GameRunOutcome {
  int status;
  json report;
  std::string err;
};

// The content with a level 2 that runs out of space when four boats of the
// wrong colours fill the ordinary docks (runs of one colour in template order).
class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path content = dir / "content";
    test::CopyContentWithFiveColoursLevel(DOCKSIDE_CONTENT_DIR,
                                          fs::path(SIM_LEVELS_DIR) / "five_colours.json", content);
    std::ofstream(dir / "settings.json") << json({{"content.dir", content.string()}}).dump();
  }
  GameRunOutcome Sim(json scenario) {
    std::ofstream(dir / "scenario.json") << scenario.dump();
    std::ostringstream out, err;
    const int status = app::Main(
        {"--settings", (dir / "settings.json").string(), "sim", (dir / "scenario.json").string()},
        out, err);
    return {status, json::parse(out.str(), nullptr, false), err.str()};
  }
  static json At(int level, double at, const char* key, json value) {
    return {{"level", level}, {"at", at}, {key, std::move(value)}};
  }
  // Level 2: four wrong colours fill the ordinary docks.
  static std::vector<json> FillDocks(int level) {
    std::vector<json> out;
    for (const char* boat : {"Boat_4_Seat_2", "Boat_4_Seat_3", "Boat_4_Seat_4", "Boat_4_Seat_5"})
      out.push_back(At(level, 4.0, "tap_boat", boat));
    return out;
  }
  static size_t Count(const json& list, const std::string& key, const json& value) {
    size_t n = 0;
    for (const json& e : list) n += e.contains(key) && e[key] == value;
    return n;
  }
  static const json* Event(const json& analytics, const std::string& name, size_t nth = 0) {
    for (const json& e : analytics)
      if (e["event"] == name && nth-- == 0) return &e;
    return nullptr;
  }

  engine::LogCapture quiet;
  test::ScratchDir dir;
};

TEST_F(GameRun, TheTutorialIsWonAndLevelTwoIsRevivedThroughAnExtraDockAndWon) {
  // The tutorial map's boats, each tapped until it has sailed (a tap on a boat
  // under way does nothing).
  json actions = json::array();
  for (double at : {1.0, 4.0, 7.0})
    for (const char* boat : {"Boat_4_Seat_1", "Boat_4_Seat_2", "Boat_6_Seat_1", "Boat_4_Seat_3"})
      actions.push_back(At(1, at, "tap_boat", boat));
  actions.push_back(At(1, 30, "press", "continue"));
  for (const json& a : FillDocks(2)) actions.push_back(a);
  // The rewarded ad is watched for its 15 s before the dock opens.
  actions.push_back(At(2, 12, "press", "watch"));
  actions.push_back(At(2, 30, "tap_boat", "Boat_4_Seat_1"));
  actions.push_back(At(2, 62, "press", "continue"));
  const json scenario = {{"seed", 7},
                         {"data_dir", (dir / "data").string()},
                         {"actions", actions},
                         {"until", {{"levels", 2}}},
                         {"max_seconds", 200}};
  const GameRunOutcome run = Sim(scenario);
  ASSERT_EQ(run.status, 0) << run.err;
  const json& r = run.report;
  EXPECT_EQ(r["stopped_by"], "until");

  // Start-up, the services' scene, the tutorial, the reload for level 2, and the
  // reload for level 3 asked for by the last continue (the run stops there).
  const json& scenes = r["scenes"];
  ASSERT_GE(scenes.size(), 6u) << scenes.dump();
  EXPECT_EQ(scenes[0]["scene"], "Startup");
  EXPECT_EQ(Count(scenes, "scene", "MainScene"), 5u) << "three loads, two activations";
  EXPECT_EQ(scenes.back()["event"], "load");
  EXPECT_EQ(r["levels_ended"], 2);

  const json& a = r["analytics"];
  const json* tutorial = Event(a, "tutorial complete");
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ((*tutorial)["level"], 1);
  EXPECT_EQ(Count(a, "event", "level started"), 2u);
  EXPECT_EQ(Count(a, "event", "level completed"), 2u);
  EXPECT_EQ(Count(a, "event", "FINISH_LEVEL_1"), 2u) << "attribution and game analytics";
  EXPECT_EQ(Count(a, "event", "level failed"), 0u);
  const json* revive = Event(a, "level revive");
  ASSERT_NE(revive, nullptr);
  EXPECT_EQ((*revive)["level"], 2);
  const json* rewardAds = Event(a, "REWARD_ADS");
  ASSERT_NE(rewardAds, nullptr);
  EXPECT_EQ((*rewardAds)["fields"][0][1], "RW_OUT_SPACE");
  const json* length = Event(a, "LEVEL_LENGTH", 1);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ((*length)["fields"][1][1], "2");
  EXPECT_EQ((*length)["fields"][2][1], "WIN");
  EXPECT_EQ((*length)["fields"][3][1], "1") << "one revive";

  const json& popups = r["popups"];
  EXPECT_EQ(Count(popups, "popup", "slot"), 2u) << "shown for the revive, hidden by the reward";
  EXPECT_EQ(Count(popups, "popup", "win"), 3u)
      << "shown at both wins; the first hidden by the loading screen, the run ends on the second";
  EXPECT_EQ(Count(popups, "popup", "out_of_space"), 0u);

  // The store holds the progress: level 3 is next, two rounds played.
  EXPECT_EQ(r["store"]["USER_INFO"], R"({"coin":0,"score":0,"level":3,"roundsPlayed":2})");
  EXPECT_EQ(r["level"]["index"], 2);
  EXPECT_EQ(r["level"]["status"], "won");
  EXPECT_EQ(r["level"]["stored"], 3);

  // A second run in the same folder resumes at level 3.
  const GameRunOutcome again =
      Sim({{"data_dir", (dir / "data").string()}, {"until", {{"seconds", 4}}}});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.report["level"]["current"], 3);
  EXPECT_EQ(again.report["level"]["title"], "Level 3");
  EXPECT_NE(again.report["level"]["file"].get<std::string>().find("level_003.json"),
            std::string::npos);
}

TEST_F(GameRun, ADeclinedReviveLosesTheLevelAndARetryPlaysItAgain) {
  json actions = FillDocks(1);
  actions.push_back(At(1, 12, "press", "cancel"));
  actions.push_back(At(1, 14, "press", "retry"));
  const json scenario = {
      {"seed", 7}, {"store", {{"level", 2}}}, {"actions", actions}, {"until", {{"seconds", 25}}}};
  const GameRunOutcome run = Sim(scenario);
  ASSERT_EQ(run.status, 0) << run.err;
  const json& r = run.report;
  const json& a = r["analytics"];
  EXPECT_EQ(Count(a, "event", "level failed"), 1u);
  EXPECT_EQ(Count(a, "event", "level retry"), 1u);
  EXPECT_EQ(Count(a, "event", "level revive"), 0u);
  const json* length = Event(a, "LEVEL_LENGTH");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ((*length)["fields"][2][1], "OUT_OF_SPACE");
  EXPECT_EQ(Count(r["popups"], "popup", "out_of_space"), 1u);
  EXPECT_EQ(r["ads"]["interstitial_requests"], 1) << "the retry's; the reset's rule says no";
  // The retry reloads the same level: stored level unchanged, one round more.
  EXPECT_EQ(r["level"]["index"], 2);
  EXPECT_EQ(r["level"]["current"], 2);
  EXPECT_EQ(r["level"]["status"], "playing");
  EXPECT_EQ(r["store"]["USER_INFO"], R"({"coin":0,"score":0,"level":2,"roundsPlayed":1})");
  for (const json& e : r["timeline"]) ASSERT_TRUE(e.contains("level"));
}

// The pause panel: game time stands still while it is open (the level timer too), the
// back key opens it and, open, resumes; its switches are stored; quit ends the run.
TEST_F(GameRun, ThePausePanelStopsGameTimeKeepsItsSwitchesAndQuitEndsTheRun) {
  const json actions = {
      At(1, 1, "press", "pause"),   At(1, 1.5, "press", "music"), At(1, 2, "press", "sound"),
      At(1, 2.5, "press", "music"), At(1, 3, "back", true),       At(1, 4, "back", true),
      At(1, 5, "press", "resume"),  At(1, 6, "press", "pause"),   At(1, 6.5, "press", "quit")};
  const json scenario = {{"seed", 7},
                         {"data_dir", (dir / "data").string()},
                         {"store", {{"level", 2}}},
                         {"actions", actions},
                         {"until", {{"seconds", 20}}}};
  const GameRunOutcome run = Sim(scenario);
  ASSERT_EQ(run.status, 0) << run.err;
  const json& r = run.report;
  EXPECT_EQ(r["stopped_by"], "quit");
  std::vector<bool> shown;
  for (const json& e : r["popups"])
    if (e["popup"] == "pause") shown.push_back(e["shown"]);
  // The back key resumes the open panel, and pauses again.
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true})) << r["popups"].dump();
  // Paused for 2 s, 1 s and 0.5 s of the 6.5 s of the level: game time stood still.
  EXPECT_NEAR(r["level"]["timer"].get<double>(), 3, 0.1);
  EXPECT_NEAR(r["run_time"].get<double>() - r["time"].get<double>(), 3.5, 0.1);
  EXPECT_EQ(r["store"]["MUSIC_ON"], 1) << "switched off and on again";
  EXPECT_EQ(r["store"]["SOUND_ON"], 0);
  EXPECT_EQ(Count(r["timeline"], "event", "back"), 2u);

  // The next run in the same folder keeps what the player chose.
  const json again = {{"data_dir", (dir / "data").string()},
                      {"store", {{"level", 2}}},
                      {"until", {{"seconds", 1}}}};
  const GameRunOutcome second = Sim(again);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.report["store"]["SOUND_ON"], 0);
}

}  // namespace
