// The sim and check-level commands end to end, through the program's own entry
// point: a shipped level played headless with taps on a boat, a hidden boat, a
// basement boat and a rail boat, and level files checked without playing.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = DOCKSIDE_CONTENT_DIR;

json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A boat of a level file, as the file describes it.
struct FileBoat {
  std::string group;
  int kind;
  int seats;
};

// The level file read the way the game builds it: depth first, children in order.
struct LevelFile {
  std::map<std::string, FileBoat> boats;
  std::vector<std::string> groupOrder;  // as groups first receive a boat
  std::map<std::string, std::vector<std::string>> boatsOfGroup;
  std::vector<std::string> basement, rail;
  std::string templateName;
  int min = 0, max = 0;

  explicit LevelFile(const json& root) {
    templateName = root["TemplateName"];
    min = root["Min"];
    max = root["Max"];
    Walk(root);
  }
  void Walk(const json& node) {
    const std::string name = node["Name"];
    int seats = 0;
    for (int n : {4, 6, 8})
      if (seats == 0 && name.find(std::to_string(n) + "_Seat") != std::string::npos) seats = n;
    if (seats > 0) {
      const std::string group = node["Group"];
      boats[name] = {group, node["TypeOfBoat"], seats};
      if (!boatsOfGroup.contains(group)) groupOrder.push_back(group);
      boatsOfGroup[group].push_back(name);
    }
    if (name.find("Basement") != std::string::npos) basement = node["BoatName"];
    if (name.find("Rail") != std::string::npos) rail = node["BoatName"];
    if (seats == 0 && name.find("Basement") == std::string::npos &&
        name.find("Rail") == std::string::npos && node.contains("Children"))
      for (const json& child : node["Children"]) Walk(child);
  }
};

class Commands : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", (dir / "data").string()});
    std::ostringstream out, err;
    const int status = app::Main(args, out, err);
    return {status, out.str(), err.str()};
  }
  fs::path Write(const std::string& name, const std::string& text) {
    test::WriteBytes(dir / name, text);
    return dir / name;
  }

  engine::LogCapture quiet;  // the commands log to standard error; the reports carry it
  test::ScratchDir dir;
};

TEST_F(Commands, SimPlaysALevelAndReportsBoatsHoldersGroupsAndTheTimeline) {
  const fs::path levelPath = kContent / "levels" / "level_005.json";
  const LevelFile level(ReadJson(levelPath));
  // The taps in order of departure; the hidden boat's own tap finds its way blocked.
  const std::vector<std::string> departures = {"Boat_8_Seat_1", "Boat_4_Seat_B1", "Boat_4_Seat_1",
                                               "Boat_4_Seat_R1"};
  const std::string hidden = "Boat_6_Seat_1";  // waits behind the first two of them
  const json scenario = {{"level_file", levelPath.string()},
                         {"seed", 9},
                         {"actions",
                          {{{"at", 0.5}, {"tap_boat", departures[0]}},
                           {{"at", 0.5}, {"tap_boat", hidden}},
                           {{"at", 0.6}, {"tap_boat", departures[1]}},
                           {{"at", 1.0}, {"tap_boat", departures[2]}},
                           {{"at", 3.0}, {"tap_boat", departures[3]}}}},
                         {"until", {{"seconds", 6}}}};
  const fs::path scenarioFile = Write("scenario.json", scenario.dump());
  const Outcome run = Run({"sim", scenarioFile.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);

  EXPECT_EQ(report["stopped_by"], "until");
  EXPECT_GE(report["time"].get<double>(), 6.0);
  EXPECT_FALSE(report.contains("error"));
  for (const json& line : report["log"]) EXPECT_NE(line["level"], "error") << line["text"];

  // Groups: in the order they first received a boat, each its boats' free seats,
  // colours all different, the passenger counts and settings of the root.
  ASSERT_EQ(report["groups"].size(), level.groupOrder.size());
  std::map<std::string, std::string> colourOfGroup;
  int total = 0;
  for (size_t g = 0; g < level.groupOrder.size(); ++g) {
    const json& group = report["groups"][g];
    const std::string name = level.groupOrder[g];
    EXPECT_EQ(group["name"], name);
    EXPECT_EQ(group["boats"], level.boatsOfGroup.at(name));
    int seats = 0;
    for (const std::string& boat : level.boatsOfGroup.at(name)) seats += level.boats.at(boat).seats;
    EXPECT_EQ(group["slot_amount"], seats) << name;
    // The queue counts its passengers down from here as it places them.
    EXPECT_GE(group["amount"].get<int>(), 0) << name;
    EXPECT_LE(group["amount"].get<int>(), seats) << name;
    total += seats;
    ASSERT_TRUE(group["color"].is_string()) << name;
    EXPECT_TRUE(colourOfGroup.emplace(group["color"], name).second)
        << name << " shares its colour " << group["color"];
  }
  std::map<std::string, std::string> groupColour;
  for (const auto& [colour, group] : colourOfGroup) groupColour[group] = colour;
  EXPECT_EQ(report["spawn"]["min"], level.min);
  EXPECT_EQ(report["spawn"]["max"], level.max);
  EXPECT_EQ(report["template"], level.templateName);

  // Boats: every one of the file's, with its seats and its group's colour; the
  // departed ones at the berths of the first free docks in dock order; the hidden
  // one revealed once both boats in its way had left, the other hidden one not.
  const json scene = ReadJson(kContent / "scene.json");
  std::vector<json> berths;
  for (const json& dock : scene["docks"])
    if (dock["kind"] == "Free") berths.push_back(dock["berth"]);
  // The first boat came out at the start and the second when the first departed.
  const std::vector<std::string> stillInside(level.basement.begin() + 2, level.basement.end());
  std::map<std::string, json> boats;
  for (const json& boat : report["boats"]) boats[boat["name"]] = boat;
  int taken = 0;
  ASSERT_EQ(boats.size(), level.boats.size());
  for (const auto& [name, file] : level.boats) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(boats.contains(name));
    const json& boat = boats[name];
    EXPECT_EQ(boat["seats"], file.seats);
    EXPECT_EQ(boat["color"], groupColour[file.group]);
    const bool departed = std::find(departures.begin(), departures.end(), name) != departures.end();
    if (!departed) {
      EXPECT_EQ(boat["taken"], 0) << "only docked boats take passengers";
    }
    EXPECT_EQ(boat["passengers"],
              json(std::vector<json>(boat["taken"].get<size_t>(), boat["color"])));
    taken += boat["taken"].get<int>();
    const bool stillHidden = file.kind == 1 && name != hidden;
    EXPECT_EQ(boat["kind"], stillHidden ? "Hidden" : "Normal");
    const bool inside =
        std::find(stillInside.begin(), stillInside.end(), name) != stillInside.end();
    EXPECT_EQ(boat["active"], !inside);
  }
  // Every passenger sent to a boat was counted off the passenger total.
  EXPECT_EQ(report["spawn"]["max_npc"].get<int>() + taken, total);
  for (size_t i = 0; i < departures.size(); ++i) {
    const json& boat = boats[departures[i]];
    if (boat["taken"] == boat["seats"]) continue;  // full: it may have left its dock
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(boat["position"][axis].get<double>(), berths[i][axis].get<double>(), 1e-3)
          << departures[i];
  }

  // The basement let one more boat out for its departed boat and shows the next;
  // the rail lost the boat that reached its berth.
  ASSERT_EQ(report["basements"].size(), 1u);
  const json& basement = report["basements"][0];
  EXPECT_EQ(basement["boats"], stillInside);
  EXPECT_EQ(basement["count_text"], std::to_string(stillInside.size()));
  EXPECT_EQ(basement["body_color"], groupColour[level.boats.at(stillInside.front()).group]);
  ASSERT_EQ(report["rails"].size(), 1u);
  std::set<std::string> onRail(level.rail.begin(), level.rail.end());
  onRail.erase(departures[3]);
  const std::vector<std::string> railBoats = report["rails"][0]["boats"];
  EXPECT_EQ(std::set<std::string>(railBoats.begin(), railBoats.end()), onRail);

  // Timeline: each departure is tap, first move, the boat-moving channel and the
  // moving notification in one go, and later its arrival; the blocked tap is a
  // lurch out and back.
  const json& timeline = report["timeline"];
  auto at = [&](const std::string& event, const std::string& boat) -> size_t {
    for (size_t i = 0; i < timeline.size(); ++i)
      if (timeline[i]["event"] == event &&
          (boat.empty() || (!timeline[i]["args"].empty() && timeline[i]["args"][0] == boat)))
        return i;
    ADD_FAILURE() << "no " << event << " for " << boat;
    return timeline.size();
  };
  for (size_t i = 1; i < timeline.size(); ++i)
    EXPECT_LE(timeline[i - 1]["t"].get<double>(), timeline[i]["t"].get<double>());
  for (const std::string& boat : departures) {
    SCOPED_TRACE(boat);
    const size_t tap = at("tap", boat);
    ASSERT_LT(tap + 3, timeline.size());
    EXPECT_EQ(timeline[tap + 1]["event"], "OnFirstMoveAction");
    EXPECT_EQ(timeline[tap + 2]["event"], "boat-moving");
    EXPECT_EQ(timeline[tap + 3]["event"], "OnMovingAction");
    EXPECT_EQ(timeline[tap + 3]["args"], (json{boat, true}));
    EXPECT_EQ(timeline[tap + 3]["frame"], timeline[tap]["frame"]);
    EXPECT_GT(at("OnRemoveBoat", boat), tap + 3);
  }
  const size_t lurch = at("tap", hidden);
  EXPECT_EQ(timeline[lurch + 1]["args"], (json{hidden, false}));
  EXPECT_GT(at("OnMovingBoat", hidden), lurch);
  int departuresSeen = 0;
  for (const json& e : timeline) departuresSeen += e["event"] == "boat-moving" ? 1 : 0;
  EXPECT_EQ(departuresSeen, 4);

  // The same seed plays the same run; --out writes the report instead of printing it.
  const fs::path reportFile = dir / "report.json";
  const Outcome again = Run({"sim", scenarioFile.string(), "--out", reportFile.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(ReadJson(reportFile), report);
}

TEST_F(Commands, SimOnABrokenLevelReportsTheFaultAndFails) {
  const fs::path broken = Write("broken.json", R"({"Name": "Level", "Children": [)");
  const fs::path scenarioFile = Write(
      "scenario.json", json{{"level_file", broken.string()}, {"until", {{"idle", true}}}}.dump());
  const Outcome run = Run({"sim", scenarioFile.string()});
  EXPECT_EQ(run.status, 1);
  const json report = json::parse(run.out);
  EXPECT_EQ(report["stopped_by"], "error");
  ASSERT_TRUE(report["error"].is_string());
  EXPECT_EQ(report["error"].get<std::string>().rfind(broken.string(), 0), 0u) << report["error"];
  EXPECT_NE(report["error"].get<std::string>().find("not JSON"), std::string::npos);
}

TEST_F(Commands, CheckLevelPassesSoundFilesAndNamesTheFaultsOfOthers) {
  std::vector<std::string> shipped;
  for (const auto& entry : fs::directory_iterator(kContent / "levels"))
    if (entry.path().extension() == ".json") shipped.push_back(entry.path().string());
  std::sort(shipped.begin(), shipped.end());
  ASSERT_FALSE(shipped.empty());
  std::vector<std::string> args{"check-level"};
  args.insert(args.end(), shipped.begin(), shipped.end());
  const Outcome sound = Run(args);
  EXPECT_EQ(sound.status, 0) << sound.out << sound.err;
  // Every file is sound; the last one also carries the note that no level plays it.
  std::vector<std::string> shown;
  std::istringstream soundText(sound.out);
  for (std::string line; std::getline(soundText, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), shipped.size() + 1) << sound.out;
  for (size_t i = 0; i + 1 < shipped.size(); ++i) EXPECT_EQ(shown[i], shipped[i] + ": ok");
  EXPECT_EQ(shown[shipped.size() - 1].rfind(shipped.back() + ": warning: never played", 0), 0u)
      << shown[shipped.size() - 1];
  EXPECT_EQ(shown.back(), shipped.back() + ": ok");

  json level = ReadJson(shipped.front());
  level["Children"][0]["Group"] = "Group_Unknown";
  const fs::path unknownGroup = Write("unknown_group.json", level.dump());
  const fs::path notJson = Write("not_json.json", "{");
  const fs::path missing = dir / "missing.json";
  const Outcome faulty = Run(
      {"check-level", shipped.front(), unknownGroup.string(), notJson.string(), missing.string()});
  EXPECT_EQ(faulty.status, 1);
  std::vector<std::string> lines;
  std::istringstream out(faulty.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u) << faulty.out;
  EXPECT_EQ(lines[0], shipped.front() + ": ok");
  const std::pair<fs::path, const char*> faults[] = {
      {unknownGroup, "\"Group_Unknown\""}, {notJson, "not JSON"}, {missing, "no such file"}};
  for (size_t i = 0; i < std::size(faults); ++i) {
    EXPECT_EQ(lines[i + 1].rfind(faults[i].first.string() + ": ", 0), 0u) << lines[i + 1];
    EXPECT_NE(lines[i + 1].find(faults[i].second), std::string::npos) << lines[i + 1];
  }
  EXPECT_NE(faulty.err.find("3 of 4"), std::string::npos) << faulty.err;
}

}  // namespace
