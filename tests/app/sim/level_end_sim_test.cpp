// How a level ends, through `dockside sim` game runs on the shipped content: a
// lost level offers no revive again; a boat flying to the VIP dock holds the loss
// off; the idle hint names the boat it shakes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class LevelEndRun : public ::testing::Test {
 protected:
  json Sim(const json& scenario) {
    std::ofstream(dir / "settings.json") << json({{"content.dir", DOCKSIDE_CONTENT_DIR}}).dump();
    std::ofstream(dir / "scenario.json") << scenario.dump();
    std::ostringstream out, err;
    const int status = app::Main(
        {"--settings", (dir / "settings.json").string(), "sim", (dir / "scenario.json").string()},
        out, err);
    EXPECT_EQ(status, 0) << err.str();
    return json::parse(out.str(), nullptr, false);
  }
  static json Tap(double at, const char* boat) {
    return {{"level", 1}, {"at", at}, {"tap_boat", boat}};
  }
  static json Press(double at, const char* button) {
    return {{"level", 1}, {"at", at}, {"press", button}};
  }
  // The timeline's raises of `channel`.
  static int Raised(const json& report, const std::string& channel) {
    int n = 0;
    for (const json& e : report["timeline"]) n += e["event"] == channel;
    return n;
  }

  engine::LogCapture quiet;
  test::ScratchDir dir;
};

// Level 6, seed 1: four red boats fill the ordinary docks before a green head; no
// rewarded ad fills, the revive is declined and the level lost at 7.65 s. The check
// that fires again a moment later offered the revive over the lose popup.
TEST_F(LevelEndRun, ALostLevelOffersNoReviveAgain) {
  const json r =
      Sim({{"seed", 1},
           {"store", {{"level", 6}}},
           {"rewarded_ad", "not_ready"},
           {"actions",
            {Tap(2.0, "Boat_4_Seat_1"), Tap(2.3, "Boat_4_Seat_2"), Tap(2.6, "Boat_4_Seat_4"),
             Tap(2.9, "Boat_6_Seat_1"), Press(4.6, "cancel")}},
           {"until", {{"seconds", 20}}}});
  ASSERT_EQ(r["level"]["status"], "lost");
  EXPECT_EQ(Raised(r, "offer-revive"), 1);
  EXPECT_EQ(Raised(r, "level-lost"), 1);
  bool lost = false;
  for (const json& p : r["popups"]) {
    if (p["popup"] == "out_of_space" && p["shown"] == true) lost = true;
    if (lost) EXPECT_FALSE(p["popup"] == "slot" && p["shown"] == true) << p.dump();
  }
  EXPECT_TRUE(lost);
  EXPECT_TRUE(r["idle_hint"].get<bool>()) << "no tap for 12 s";
  EXPECT_TRUE(r["idle_hint_boat"].is_null()) << "an ended level hints at nothing";
}

// The same board with the green boat lifted to the VIP dock before the last red one
// docks: it is still in the air when the ordinary docks are full, and takes the
// head when it lands. No revive is offered, nothing is lost.
TEST_F(LevelEndRun, ABoatFlyingToTheVipDockIsNoLoss) {
  const json r =
      Sim({{"seed", 1},
           {"store", {{"level", 6}}},
           {"rewarded_ad", "not_ready"},
           {"actions",
            {Tap(2.0, "Boat_4_Seat_1"), Tap(2.3, "Boat_4_Seat_2"), Tap(2.6, "Boat_4_Seat_4"),
             Tap(2.9, "Boat_6_Seat_1"), Press(2.95, "vip"), Tap(3.0, "Boat_4_Seat_3")}},
           {"until", {{"seconds", 20}}}});
  EXPECT_EQ(Raised(r, "out-of-space"), 0);
  EXPECT_EQ(Raised(r, "offer-revive"), 0);
  EXPECT_EQ(r["level"]["status"], "playing");
  for (const json& boat : r["boats"])
    if (boat["name"] == "Boat_4_Seat_3") EXPECT_EQ(boat["taken"], boat["seats"]);
  EXPECT_EQ(r["boosters"]["vip"], 1);
}

TEST_F(LevelEndRun, TheIdleHintNamesABoatThatCanSail) {
  const json r = Sim({{"seed", 1}, {"store", {{"level", 6}}}, {"until", {{"seconds", 10}}}});
  EXPECT_TRUE(r["idle_hint"].get<bool>());
  ASSERT_TRUE(r["idle_hint_boat"].is_string());
  // The head wants green, and the one green boat on the water has a clear way.
  EXPECT_EQ(r["idle_hint_boat"], "Boat_4_Seat_3");
}

}  // namespace
