// What a scenario may say and what the sim does with what it cannot play: every
// key, action and condition is checked by name, a tap names a boat of the level,
// and a run that cannot start still reports why.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "../../support/full_disk.h"
#include "app/commands.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs `dockside sim` inside the test process: a scenario is built as JSON, written to a scratch
// folder and handed to app::Main, and the exit status, the report on standard output and the error
// text are judged together. Level5 gives a valid base on which a test lays the one thing it
// examines, and the fixture turns that into a command line and an Outcome. Two tests call
// app::Main directly, one to fill the disk just around the run, the other to name a scenario file
// that does not exist.
const fs::path kLevel5 = fs::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_005.json";

struct Outcome {
  int status;
  json report;
  std::string err;
};

class Scenarios : public ::testing::Test {
 protected:
  Outcome Sim(const json& scenario, std::vector<std::string> global = {}) {
    return SimText(scenario.dump(), std::move(global));
  }
  // The scenario file and the data folder keep their paths within one test, so a second run
  // overwrites the first scenario and is given the same data folder.
  Outcome SimText(const std::string& scenario, std::vector<std::string> global = {}) {
    test::WriteBytes(dir / "scenario.json", scenario);
    // Global options must stand before the subcommand. With {"--seed", "5"} the line becomes
    // --data-dir D --seed 5 sim FILE.
    global.insert(global.begin(), {"--data-dir", (dir / "data").string()});
    global.insert(global.end(), {"sim", (dir / "scenario.json").string()});
    std::ostringstream out, err;
    const int status = app::Main(global, out, err);
    // Parsing with exceptions off turns broken output into a discarded value, so it shows as a
    // failed expectation with the text printed. It is EXPECT because ASSERT returns without a
    // value, which this function cannot do.
    json report = json::parse(out.str(), nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << "every run prints a report: " << out.str();
    return {status, report, err.str()};
  }

  engine::LogCapture quiet;
  test::ScratchDir dir;
};

// The keys of `more` replace those of the base whole, without merging inside them. Passing until
// {idle: true} therefore drops the one-second condition, which matters because two conditions at
// once are refused.
json Level5(json more = json::object()) {
  json s = {{"level_file", kLevel5.string()}, {"until", {{"seconds", 1}}}};
  s.update(more);
  return s;
}

TEST_F(Scenarios, WhatNoListNamesIsRefusedByName) {
  struct Case {
    json scenario;
    const char* says;
  };
  // A valid action to put first, so that the faulty one after it must be reported as actions[1]
  // and not as actions[0].
  const json tap = {{"at", 0.5}, {"tap_boat", "Boat_4_Seat_1"}};
  // Names are compared exactly: "Seed" with a capital and "tap_boat " with a trailing space are
  // both unknown. A newline inside a key comes back escaped as a backslash and an n. In the JSON
  // initialisers a list of name-value pairs makes an object, and one more pair of braces makes
  // that a list of one action.
  const Case cases[] = {
      {Level5({{"max_second", 5}}), "unknown key \"max_second\""},
      {Level5({{"Seed", 5}}), "unknown key \"Seed\""},
      {Level5({{"actions", {{{"at", 1}, {"tap_bot", "Boat_4_Seat_1"}}}}}),
       "actions[0]: unknown action \"tap_bot\""},
      {Level5({{"actions", {tap, {{"at", 1}}}}}), "actions[1] holds no action"},
      {Level5({{"actions", {{{"at", 1}, {"tap_boat", "A"}, {"tap_boat ", "B"}}}}}),
       "unknown action \"tap_boat \""},
      {Level5({{"actions", {{{"tap_boat", "A"}}}}}), "\"at\" must be a number"},
      {Level5({{"until", {{"idel", true}}}}), "unknown \"until\" condition \"idel\""},
      {Level5({{"until", {{"idle", false}}}}), "\"until\" must be one of"},
      {Level5({{"until", {{"idle", true}, {"stuck", true}}}}), "\"until\" must be one of"},
      {{{"level_file", kLevel5.string()}}, "\"until\" is missing"},
      {Level5({{"actions", {{{"at", 1}, {"tap_dock", 3}}}}}),
       "\"tap_dock\" must name an extra dock"},
      {Level5({{"actions", {{{"at", 1}, {"level", 0}, {"press", "sort"}}}}}),
       "\"level\" must be a whole number of 1 or more"},
      {Level5({{"store", {{"levl", 3}}}}), "\"store\": unknown value \"levl\""},
      {Level5({{"until", {{"levels", 0}}}}), "\"levels\" must be a whole number"},
      {Level5({{"seed", -1}}), "\"seed\" must be a whole number"},
      {Level5({{"max\nseconds", 5}}), "unknown key \"max\\nseconds\""},
      // Bounds of the work a run may ask for: each of these would run past any limit.
      {Level5({{"dt", 1e-300}}), "\"dt\" must be a number of seconds from 0.001 to 1"},
      {Level5({{"until", {{"seconds", 1e308}}}}),
       "\"until\": \"seconds\" must be a number of seconds from 0 to 86400"},
      {Level5({{"until", {{"frames", uint64_t{9000000000000000000u}}}}}),
       "\"until\": \"frames\" must be a whole number of frames from 0 to 10000000"},
      {Level5({{"max_seconds", 1e308}}),
       "\"max_seconds\" must be a number of seconds above 0 and at most 86400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome run = Sim(c.scenario);
    EXPECT_EQ(run.status, 1);
    // The same words must reach both the error stream and the report, for a reader of either one.
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.report["stopped_by"], "error");
    EXPECT_NE(run.report["error"].get<std::string>().find(c.says), std::string::npos);
    // Zero frames shows that the whole scenario is checked before play begins, even a fault in an
    // action due later.
    EXPECT_EQ(run.report["frames"], 0);
  }
}

TEST_F(Scenarios, ATapOnABoatTheLevelLacksIsTheScenariosFault) {
  // The first tap names a boat the level has, so the run gets past it and the fault falls on index
  // 1. Unlike a misspelt key, a wrong boat name is found only once the level is in play.
  const Outcome run = Sim(Level5({{"actions",
                                   {{{"at", 0.2}, {"tap_boat", "Boat_8_Seat_1"}},
                                    {{"at", 0.5}, {"tap_boat", "Boat_4_Seat_99"}}}},
                                  {"until", {{"seconds", 5}}}}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.report["stopped_by"], "error");
  const std::string error = run.report["error"];
  EXPECT_NE(error.find("actions[1]: no boat named \"Boat_4_Seat_99\""), std::string::npos) << error;
  // It stops there: the board is reported as the fault found it.
  EXPECT_LT(run.report["time"].get<double>(), 1.0);
}

TEST_F(Scenarios, ABoatATapCannotReachIsNotMoved) {
  // The basement lets its first boat out at the start; the last one stays inside.
  const Outcome run = Sim(Level5(
      {{"actions", {{{"at", 0.5}, {"tap_boat", "Boat_8_Seat_B3"}}}}, {"until", {{"seconds", 2}}}}));
  // A boat that exists but is out of reach is no error: the run goes on to its end and only the
  // log tells of the tap.
  ASSERT_EQ(run.status, 0) << run.err;
  bool logged = false;
  for (const json& line : run.report["log"])
    logged |= line["text"].get<std::string>().find("\"Boat_8_Seat_B3\" cannot be tapped") !=
              std::string::npos;
  EXPECT_TRUE(logged) << run.report["log"];
  for (const json& e : run.report["timeline"]) {
    // The empty check comes first because some events carry no arguments to index. For this boat
    // the tap itself may be recorded, but no other event that names it first.
    if (!e["args"].empty() && e["args"][0] == "Boat_8_Seat_B3") {
      EXPECT_EQ(e["event"], "tap");
    }
  }
  for (const json& b : run.report["basements"])
    EXPECT_EQ(b["boats"].back(), "Boat_8_Seat_B3") << "still inside, last in line";
}

TEST_F(Scenarios, TheGlobalSeedPlaysWhenTheScenarioHasNone) {
  // The group colours serve as the fingerprint of a seed: equal lists mean the same deal.
  auto colours = [](const Outcome& run) {
    json c = json::array();
    for (const json& g : run.report["groups"]) c.push_back(g["color"]);
    return c;
  };
  const Outcome own = Sim(Level5({{"seed", 5}}));
  const Outcome global = Sim(Level5(), {"--seed", "5"});
  // Both seeds are given here, and 5 from the scenario must beat 77 from the command line.
  const Outcome scenarioWins = Sim(Level5({{"seed", 5}}), {"--seed", "77"});
  const Outcome unseeded = Sim(Level5());
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(colours(global), colours(own));
  EXPECT_EQ(colours(scenarioWins), colours(own));
  // Guards the comparisons above: if the colours did not depend on the seed, they would all hold
  // without proving anything.
  EXPECT_NE(colours(unseeded), colours(own)) << "without --seed the run keeps seed 1";
}

TEST_F(Scenarios, ALevelFileThatCannotBeReadGivesAReportWithTheError) {
  fs::create_directories(dir / "a_folder.json");
  // Opening a FIFO that has no writer blocks, so the kind of file has to be found out before it is
  // opened, or this test would hang.
  ASSERT_EQ(mkfifo((dir / "a_fifo.json").c_str(), 0600), 0);
  // A level check-level calls faulty for want of boats plays nothing either.
  test::WriteBytes(dir / "no_boats.json",
                   R"({"Name": "Level", "Scale": {"x": 1, "y": 1, "z": 1},
                       "TemplateName": "Template_1", "Min": 1, "Max": 4})");
  // The brackets balance, so depth is the only fault: 100000 levels against a limit of 256.
  test::WriteBytes(dir / "deep.json", std::string(100000, '[') + std::string(100000, ']'));
  const std::pair<fs::path, const char*> cases[] = {
      {dir / "missing.json", "no such file"},
      {dir / "a_folder.json", "is a folder"},
      {dir / "a_fifo.json", "is a FIFO, not a regular file"},
      {dir / "no_boats.json", "the level has no boats"},
      {dir / "deep.json", "nested deeper than 256 lists and objects"}};
  for (const auto& [file, says] : cases) {
    const Outcome run = Sim({{"level_file", file.string()}, {"until", {{"idle", true}}}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.report["stopped_by"], "error");
    const std::string error = run.report["error"];
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with the file's path.
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

// A game run on a full disk plays on but fails, saying its progress is not saved: a
// store that refuses the write, or a fresh folder whose store cannot even be made.
TEST_F(Scenarios, AGameRunOnAFullDiskSaysItsProgressIsNotSaved) {
  const fs::path data = dir / "kept";
  json scenario = {
      {"data_dir", data.string()}, {"store", {{"level", 2}}}, {"until", {{"seconds", 0.2}}}};
  // The first run has room on the disk and leaves a store holding level 2. The later run on the
  // same folder then fails at writing, not at creating the store.
  ASSERT_EQ(Sim(scenario).status, 0);
  scenario["store"]["level"] = 4;
  json fresh = scenario;
  // With neither data_dir nor --data-dir given, this run cannot fall back on the store made above.
  fresh.erase("data_dir");
  const std::pair<json, const char*> cases[] = {
      {scenario, "cannot store \"USER_INFO\""},
      {fresh, "cannot be opened"},
  };
  for (const auto& [run, says] : cases) {
    SCOPED_TRACE(says);
    // Written before the disk is filled, since this write would fail too. The report goes to
    // string streams and needs no disk.
    test::WriteBytes(dir / "full.json", run.dump());
    std::ostringstream out, err;
    int status;
    {
      // The disk is full only inside this block, so the checks below and the next case's scenario
      // file have room again.
      test::FullDisk full;
      status = app::Main({"sim", (dir / "full.json").string()}, out, err);
    }
    EXPECT_EQ(status, 1) << err.str();
    const json report = json::parse(out.str(), nullptr, false);
    // The report is const, and indexing a const JSON object by a key it lacks is undefined, so the
    // key is asserted before it is read.
    ASSERT_TRUE(report.contains("progress_not_saved")) << out.str();
    EXPECT_FALSE(report["progress_not_saved"]["saved"]);
    EXPECT_NE(report["progress_not_saved"]["last_refusal"].get<std::string>().find(says),
              std::string::npos)
        << report["progress_not_saved"];
    EXPECT_NE(report["error"].get<std::string>().find("the progress in play is not saved"),
              std::string::npos)
        << report["error"];
  }
  // This scenario sets no store values, so the level seen is the one on disk: still 2, with no
  // trace of the refused 4.
  const Outcome after = Sim({{"data_dir", data.string()}, {"until", {{"seconds", 0.2}}}});
  EXPECT_NE(after.report["store"]["USER_INFO"].get<std::string>().find("\"level\":2"),
            std::string::npos)
      << "the store kept the level it held";
}

// Log lines and errors may carry bytes that are not UTF-8 (a file name, a service's
// answer): the report is still written, with U+FFFD in their place.
TEST_F(Scenarios, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
  // The byte 0xFF occurs nowhere in valid UTF-8. By default the JSON library throws when it writes
  // such a string, which would leave no report at all.
  const fs::path missing = dir / "run\xFF.json";
  std::ostringstream out, err;
  EXPECT_EQ(app::Main({"sim", missing.string()}, out, err), 1);
  const json report = json::parse(out.str(), nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << out.str();
  EXPECT_NE(report["error"].get<std::string>().find("run\uFFFD.json: no such file"),
            std::string::npos)
      << report["error"];
}

TEST_F(Scenarios, ABoardWhoseRailRunsIsIdleOnceNothingElseHappens) {
  const Outcome run = Sim(Level5({{"until", {{"idle", true}}}, {"max_seconds", 60}}));
  ASSERT_EQ(run.status, 0) << run.err;
  // Tells the idle condition apart from the 60-second cap, which would also end the run.
  EXPECT_EQ(run.report["stopped_by"], "until");
  EXPECT_LT(run.report["time"].get<double>(), 10.0);
  ASSERT_EQ(run.report["rails"].size(), 1u);
  // The rail is still moving at the end, so its motion alone must not count as activity, or the
  // board would never be idle.
  EXPECT_TRUE(run.report["rails"][0]["moving"]);
}

}  // namespace
