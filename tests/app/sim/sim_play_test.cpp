// Whole levels played through `dockside sim`: one tap sequence clears a board,
// another runs it out of space.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands.h"

namespace {

using nlohmann::json;

// Levels made for these tests, kept apart from the game's own content in the path below.
const std::filesystem::path kLevels = SIM_LEVELS_DIR;
const std::filesystem::path kContentLevels = std::filesystem::path(DOCKSIDE_CONTENT_DIR) / "levels";

// Plays a scenario and returns its report. Without `status` a non-zero exit fails the test; a
// caller that expects a failure passes the pointer and checks the code itself. The file name is
// fixed per process, so calls must follow one another, and the file is removed before the output
// is parsed.
json Sim(const json& scenario, int* status = nullptr) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("dockside-sim-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << scenario.dump();
  std::ostringstream out, err;
  const int code = app::Main({"sim", file.string()}, out, err);
  std::filesystem::remove(file);
  if (status) *status = code;
  EXPECT_TRUE(status || code == 0) << err.str();
  return json::parse(out.str());
}

// Builds the "actions" list from pairs of seconds and boat name, keeping their order.
json Taps(std::initializer_list<std::pair<double, const char*>> taps) {
  json actions = json::array();
  for (auto [at, boat] : taps) actions.push_back({{"at", at}, {"tap_boat", boat}});
  return actions;
}

// Index of the first timeline entry with `event` (and first argument) after `from`.
size_t Find(const json& timeline, const std::string& event, size_t from = 0,
            const json& arg = nullptr) {
  // The entry at `from` is itself a candidate, so looking for a second occurrence needs the first
  // index plus one. When nothing matches, the result is the timeline's size; a later search from
  // there gives the size again, so a strict comparison between the two fails.
  for (size_t i = from; i < timeline.size(); ++i)
    if (timeline[i]["event"] == event && (arg.is_null() || timeline[i]["args"][0] == arg)) return i;
  return timeline.size();
}

size_t Count(const json& timeline, const std::string& event) {
  size_t n = 0;
  for (const json& e : timeline) n += e["event"] == event;
  return n;
}

TEST(SimPlay, ThreeBoatsTappedInTurnClearTheBoard) {
  const json report = Sim(
      {{"level_file", (kContentLevels / "level_002.json").string()},
       {"seed", 3},
       {"actions", Taps({{0.5, "Boat_4_Seat_1"}, {0.6, "Boat_6_Seat_1"}, {0.7, "Boat_8_Seat_1"}})},
       {"until", {{"cleared", true}}},
       {"max_seconds", 60}});
  EXPECT_EQ(report["stopped_by"], "until");
  EXPECT_TRUE(report["queue"].empty());
  // The count is compared as text, since the report holds it as a string.
  EXPECT_EQ(report["waiting_count"], "0");
  EXPECT_EQ(report["spawn"]["max_npc"], 0);
  for (const json& boat : report["boats"]) {
    EXPECT_FALSE(boat["active"]) << boat["name"];
    // A cleared boat is inactive but still listed, so its seats can be checked: all of them taken,
    // and each passenger of the boat's own colour.
    EXPECT_EQ(boat["taken"], boat["seats"]) << boat["name"];
    ASSERT_EQ(boat["passengers"].size(), boat["seats"].get<size_t>()) << boat["name"];
    for (const json& colour : boat["passengers"]) EXPECT_EQ(colour, boat["color"]);
  }
  for (const json& dock : report["docks"]) {
    EXPECT_FALSE(dock["full"]);
    EXPECT_FALSE(dock["docked"]);
  }

  // Per boat: set off, berth reached, docked and settled, passengers sent, gone.
  const json& t = report["timeline"];
  // 18 is 4 + 6 + 8, one event for each passenger of the three boats.
  EXPECT_EQ(Count(t, "OnMoveForward"), 18u);
  EXPECT_EQ(Count(t, "boat-gone"), 3u);
  EXPECT_EQ(Count(t, "out-of-space"), 0u);
  for (const char* boat : {"Boat_4_Seat_1", "Boat_6_Seat_1", "Boat_8_Seat_1"}) {
    // Every search starts where the previous one ended, so the comparisons below check one chain
    // of events in order. "boat-moving" is looked up without a boat name, so it is the first such
    // entry after this boat set off, whichever boat it belongs to.
    const size_t tap = Find(t, "tap", 0, boat);
    const size_t off = Find(t, "OnFirstMoveAction", tap, boat);
    const size_t moving = Find(t, "boat-moving", off);
    const size_t action = Find(t, "OnMovingAction", moving, boat);
    const size_t berth = Find(t, "OnRemoveBoat", action, boat);
    EXPECT_LT(tap, off);
    EXPECT_LT(off, moving);
    EXPECT_LT(moving, action);
    EXPECT_LT(action, berth);
    EXPECT_LT(berth, t.size()) << boat << " never reached its berth";
  }
  // A boat raises OnBoatEnter twice: with false as second argument when it comes in and with true
  // once it has settled. The second search starts one entry later and asks for the same boat,
  // because the other boats' events may lie between.
  const size_t firstEnter = Find(t, "OnBoatEnter");
  ASSERT_LT(firstEnter, t.size());
  EXPECT_EQ(t[firstEnter]["args"][1], false);
  const size_t settled = Find(t, "OnBoatEnter", firstEnter + 1, t[firstEnter]["args"][0]);
  ASSERT_LT(settled, t.size());
  EXPECT_EQ(t[settled]["args"][1], true);
  EXPECT_LT(settled, Find(t, "OnMoveForward", firstEnter)) << "boarding starts once settled";
  EXPECT_LT(Find(t, "boat-gone"), t.size());
}

TEST(SimPlay, FourWrongColoursRunTheBoardOutOfSpace) {
  // Runs of one in template order put Group_1's colour at the head; the four other
  // boats fill the four ordinary docks. The last one is sent a little later, so it
  // enters its dock in a frame of its own (not the frame another boat settles in,
  // whose check would raise as well).
  const json report = Sim({{"level_file", (kLevels / "five_colours.json").string()},
                           {"seed", 7},
                           {"actions", Taps({{4.0, "Boat_4_Seat_2"},
                                             {4.0, "Boat_4_Seat_3"},
                                             {4.0, "Boat_4_Seat_4"},
                                             {4.1, "Boat_4_Seat_5"}})},
                           {"until", {{"stuck", true}}},
                           {"max_seconds", 60}});
  EXPECT_EQ(report["stopped_by"], "until");
  const json& t = report["timeline"];
  ASSERT_EQ(Count(t, "out-of-space"), 1u);
  // The head arrived before the taps: every dock passed it over, none was full.
  const size_t stuck = Find(t, "OnStuck");
  ASSERT_LT(stuck, t.size());
  EXPECT_LT(stuck, Find(t, "tap"));

  // The last ordinary dock to take a boat starts the check that raises, a frame on.
  const size_t raise = Find(t, "out-of-space");
  size_t lastEntry = t.size();
  for (size_t i = 0; i < raise; ++i)
    if (t[i]["event"] == "OnBoatEnter" && t[i]["args"][1] == false) lastEntry = i;
  ASSERT_LT(lastEntry, raise);
  EXPECT_EQ(t[raise]["frame"].get<int>(), t[lastEntry]["frame"].get<int>() + 1);

  const json& queue = report["queue"];
  ASSERT_FALSE(queue.empty());
  int docked = 0;
  for (const json& dock : report["docks"]) {
    if (dock["kind"] != "Free") continue;
    EXPECT_TRUE(dock["docked"]);
    EXPECT_NE(dock["color"], queue[0]);
    ++docked;
  }
  EXPECT_EQ(docked, 4);
}

TEST(SimPlay, ABrokenLevelIsReportedNotPlayed) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("dockside-broken-level-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"Name": "Root", "Scale": {"x": 1, "y": 1, "z": 1},
    "TemplateName": "Template_1", "Children": [{"Name": "Boat_4_Seat_1", "Group": "Nope"}]})";
  // Taking the status keeps the helper from failing the test over the non-zero exit expected here.
  int status = 0;
  const json report = Sim({{"level_file", file.string()}, {"until", {{"seconds", 1}}}}, &status);
  std::filesystem::remove(file);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report["stopped_by"], "error");
  EXPECT_NE(report["error"].get<std::string>().find("\"Nope\", which is not a colour group"),
            std::string::npos)
      << report["error"];
  // The level is refused while it is loaded, so not one frame is played.
  EXPECT_EQ(report["frames"], 0);
}

// Boats whose hulls cross are refused before a frame is played, as check-level
// refuses them.
TEST(SimPlay, ALevelWhoseBoatsOverlapIsRefusedNotPlayed) {
  std::ifstream in(kContentLevels / "level_002.json");
  json level = json::parse(in);
  json moved = level["Children"][1];
  moved["Name"] = "Boat_6_Seat_2";
  moved["Position"]["x"] = 0.5;  // half across Boat_6_Seat_1
  level["Children"].push_back(moved);
  const auto file = std::filesystem::temp_directory_path() /
                    ("dockside-overlap-level-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << level.dump();
  int status = 0;
  const json report = Sim({{"level_file", file.string()}, {"until", {{"seconds", 5}}}}, &status);
  std::filesystem::remove(file);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report["stopped_by"], "error");
  EXPECT_NE(report["error"].get<std::string>().find(
                "boat \"Boat_6_Seat_2\" overlaps boat \"Boat_6_Seat_1\""),
            std::string::npos)
      << report["error"];
  EXPECT_EQ(report["frames"], 0);
}

}  // namespace
