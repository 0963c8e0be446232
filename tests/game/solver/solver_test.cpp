// The solver on small boards whose answers are known by hand, each read from the
// game and every answer replayed through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Level/SO/LevelMapDataSO.h"
#include "Solver/Players.h"
#include "Solver/ReadBoardModel.h"
#include "app/commands.h"
#include "app/sim/session.h"
#include "app/solve/level_figures.h"
#include "app/solve/replay.h"
#include "engine/log.h"

namespace {

using nlohmann::json;
const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;

const json kUp = {{"x", 0}, {"y", 1}, {"z", 0}, {"w", 0}};
const json kIdentity = {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}};

json Boat(const std::string& name, double x, double z, const std::string& group, int hidden = 0) {
  return {{"Name", name},
          {"Position", {{"x", x}, {"y", 0}, {"z", z}}},
          {"Rotation", kUp},
          {"TypeOfBoat", hidden},
          {"Group", group}};
}

json Holder(const std::string& name, double x, double z, const std::vector<std::string>& boats,
            const json& rotation) {
  return {{"Name", name},
          {"Position", {{"x", x}, {"y", 0}, {"z", z}}},
          {"Rotation", rotation},
          {"BoatName", boats}};
}

// Runs of four: with four-seat boats every run fills one boat.
LevelText Level(const std::string& name, json children) {
  json root = {{"Name", "Level_" + name},
               {"Position", {{"x", 0}, {"y", 0}, {"z", 0}}},
               {"Rotation", kIdentity},
               {"Scale", {{"x", 1}, {"y", 1}, {"z", 1}}},
               {"Children", std::move(children)},
               {"TemplateName", "Template_1"},
               {"Min", 4},
               {"Max", 5}};
  return {name, root.dump()};
}

app::LevelFigures Solve(const LevelText& level, std::vector<uint64_t> seeds = {1, 2, 3}) {
  app::SolveOptions options;
  options.seeds = std::move(seeds);
  options.games = 10;
  return app::SolveLevel(kContent, level, options);
}

int Id(const solver::BoardModel& model, const std::string& name) {
  for (size_t i = 0; i < model.boats.size(); ++i)
    if (model.boats[i].name == name) return static_cast<int>(i);
  ADD_FAILURE() << "no boat " << name;
  return -1;
}

// Five boats in one column, each of its own colour, the queue asking for the
// last one first: the front four fill the four docks and the head waits for good.
TEST(Solver, ColumnOfFiveColoursCannotBeCleared) {
  json boats = json::array();
  for (int i = 0; i < 5; ++i)
    boats.push_back(Boat("Boat_4_Seat_" + std::to_string(i + 1), 0, -4.5 + 2.4 * i,
                         "Group_" + std::to_string(5 - i)));
  const app::LevelFigures f = Solve(Level("Column", boats));
  ASSERT_FALSE(f.error) << *f.error;
  ASSERT_EQ(f.seeds.size(), 3u);
  for (const app::SeedFigures& s : f.seeds) {
    EXPECT_EQ(s.solve.verdict, solver::SolveResult::Verdict::Unwinnable);
    EXPECT_EQ(s.solve.firstMoves, 1);  // only the front boat has its way out
    EXPECT_GT(s.solve.deadEnds, 0u);
    EXPECT_EQ(s.greedyWin, 0.0);
  }
}

// The basement's boat carries the head's colour; four other boats of one colour
// are free. Sending those four first fills the docks: the basement boat must go
// before the docks are full, and the answer must say so.
TEST(Solver, BasementBoatMustGoBeforeTheDocksFill) {
  json children = json::array();
  for (int i = 0; i < 4; ++i)
    children.push_back(Boat("Boat_4_Seat_" + std::to_string(i + 1), -4.4 + 1.5 * i, -3, "Group_2"));
  children.push_back(Boat("Boat_4_Seat_B1", 3.6, 6, "Group_1"));
  children.push_back(Holder("Basement_1", 3.6, 6, {"Boat_4_Seat_B1"}, kUp));
  const LevelText level = Level("Cellar", children);
  const app::LevelFigures f = Solve(level);
  ASSERT_FALSE(f.error) << *f.error;
  for (const app::SeedFigures& s : f.seeds) {
    ASSERT_EQ(s.solve.verdict, solver::SolveResult::Verdict::Winnable);
    EXPECT_TRUE(s.replayed) << s.fault.value_or("");
    const auto at = std::find(s.tapNames.begin(), s.tapNames.end(), "Boat_4_Seat_B1");
    EXPECT_LT(at - s.tapNames.begin(), 4);
  }
  // By hand on the model: the four free boats first lose.
  app::LevelSession session(kContent, 1);
  ASSERT_TRUE(session.Load(level).empty());
  auto queue = std::get<solver::Queue>(solver::ReadQueue(session.Scene(), f.model));
  solver::ModelPlay play(f.model, queue);
  solver::State s = play.Start();
  for (int i = 1; i <= 4; ++i) s = play.Tap(s, Id(f.model, "Boat_4_Seat_" + std::to_string(i)));
  EXPECT_EQ(play.Judge(s), solver::Outcome::OutOfSpace);
}

// A hidden boat behind another: it cannot leave, nor show its colour, until the
// boat in front has gone.
TEST(Solver, HiddenBoatIsRevealedWhenTheBoatAheadLeaves) {
  json children = json::array(
      {Boat("Boat_4_Seat_1", 0, -4, "Group_2"), Boat("Boat_4_Seat_2", 0, -1.5, "Group_1", 1)});
  const app::LevelFigures f = Solve(Level("Hidden", children));
  ASSERT_FALSE(f.error) << *f.error;
  const int front = Id(f.model, "Boat_4_Seat_1");
  const int hidden = Id(f.model, "Boat_4_Seat_2");
  ASSERT_TRUE(f.model.boats[static_cast<size_t>(hidden)].hidden);
  for (const app::SeedFigures& s : f.seeds) {
    ASSERT_EQ(s.solve.verdict, solver::SolveResult::Verdict::Winnable);
    EXPECT_EQ(s.tapNames, (std::vector<std::string>{"Boat_4_Seat_1", "Boat_4_Seat_2"}));
    EXPECT_TRUE(s.replayed) << s.fault.value_or("");
  }
  solver::Queue queue(8, 0);
  solver::ModelPlay play(f.model, queue);
  const solver::State start = play.Start();
  EXPECT_FALSE(play.CanTap(start, hidden));
  EXPECT_FALSE(play.Revealed(start, hidden));
  const solver::State after = play.Tap(start, front);
  EXPECT_TRUE(play.CanTap(after, hidden));
  EXPECT_TRUE(play.Revealed(after, hidden));
}

// The queue asks first for the last boat on the rail, which rides onto the line
// a few seconds after the start.
LevelText RailLevel() {
  json children = json::array(
      {Boat("Boat_4_Seat_R1", 4.6, -4.5, "Group_2"), Boat("Boat_4_Seat_R2", 4.6, -4.5, "Group_3"),
       Boat("Boat_4_Seat_R3", 4.6, -4.5, "Group_1"), Boat("Boat_4_Seat_1", 0, 2, "Group_2"),
       Holder("Rail_1", 4.6, -4.5, {"Boat_4_Seat_R1", "Boat_4_Seat_R2", "Boat_4_Seat_R3"},
              kIdentity)});
  return Level("Belt", children);
}

// Three boats on a rail above a boat whose way out crosses the line.
TEST(Solver, RailBoardIsClearedWithTheGame) {
  const app::LevelFigures f = Solve(RailLevel());
  ASSERT_FALSE(f.error) << *f.error;
  ASSERT_EQ(f.model.rails.size(), 1u);
  const solver::ModelBoat& below = f.model.boats[static_cast<size_t>(Id(f.model, "Boat_4_Seat_1"))];
  EXPECT_TRUE(std::any_of(
      below.way.obstacles.begin(), below.way.obstacles.end(),
      [](const solver::Obstacle& o) { return o.kind == solver::Obstacle::Kind::RailCrossing; }));
  for (const app::SeedFigures& s : f.seeds) {
    ASSERT_EQ(s.solve.verdict, solver::SolveResult::Verdict::Winnable);
    EXPECT_EQ(s.tapNames.size(), 4u);
    EXPECT_TRUE(s.replayed) << s.fault.value_or("");
  }
}

// Rail boats start below the line and ride onto it only later. The board is
// enclosed below the water as well, so a rail boat tapped before it is on the line
// sails all the same: a replay that taps at once, blind to the rail's timing,
// clears the board as the model does.
TEST(Solver, ARailBoatTappedBeforeItIsOnTheLineSailsAsTheModelSays) {
  const LevelText level = RailLevel();
  const app::LevelFigures f = Solve(level, {1});
  ASSERT_FALSE(f.error) << *f.error;
  const app::SeedFigures& s = f.seeds.front();
  ASSERT_EQ(s.solve.verdict, solver::SolveResult::Verdict::Winnable);
  ASSERT_EQ(s.tapNames.front(), "Boat_4_Seat_R3");

  app::LevelSession session(kContent, 1);
  ASSERT_TRUE(session.Load(level).empty());
  auto queue = std::get<solver::Queue>(solver::ReadQueue(session.Scene(), f.model));
  solver::ModelPlay play(f.model, queue);
  app::ReplayOptions blind;
  blind.ignoreRailTiming = true;
  const app::ReplayResult r = app::Replay(session, play, s.solve.taps, blind);
  EXPECT_TRUE(r.cleared) << r.fault.value_or("");
  EXPECT_FALSE(r.fault) << *r.fault;
}

TEST(Solver, PlayersWinAFreeBoardAndLoseABlockedOne) {
  solver::BoardModel model;
  model.docks = 1;
  model.groupNames = {"Group_1", "Group_2"};
  // A (group 0) behind B (group 1); the queue wants group 0 first.
  solver::ModelBoat a{
      "A", 0, 4, false, solver::Holder::Board, -1, {{{solver::Obstacle::Kind::Boat, 1}}, true},
      {},  {}};
  solver::ModelBoat b{"B", 1, 4, false, solver::Holder::Board, -1, {{}, true}, {}, {}};
  model.boats = {a, b};
  const solver::Queue blocked{0, 0, 0, 0, 1, 1, 1, 1};
  const solver::Queue open{1, 1, 1, 1, 0, 0, 0, 0};
  solver::ModelPlay lose(model, blocked), win(model, open);
  EXPECT_EQ(solver::Solve(lose).verdict, solver::SolveResult::Verdict::Unwinnable);
  EXPECT_EQ(solver::WinRate(lose, solver::PlayerKind::Greedy, 10, 1), 0.0);
  const solver::SolveResult r = solver::Solve(win);
  ASSERT_EQ(r.verdict, solver::SolveResult::Verdict::Winnable);
  EXPECT_EQ(r.taps, (std::vector<int>{1, 0}));
  EXPECT_EQ(solver::WinRate(win, solver::PlayerKind::Random, 10, 1), 1.0);
  solver::SolveLimits tiny;
  tiny.maxStates = 1;
  EXPECT_EQ(solver::Solve(win, tiny).verdict, solver::SolveResult::Verdict::OutOfBudget);
}

// The command: text and JSON figures, and misuse refused.
// Two boats whose hulls cross cannot both be on the board: no answer is given.
TEST(Solver, BoatsThatOverlapAreRefusedNotSolved) {
  const app::LevelFigures f =
      Solve(Level("Overlap", json::array({Boat("Boat_4_Seat_1", 0, -1, "Group_1"),
                                          Boat("Boat_4_Seat_2", 0.5, -1.5, "Group_1")})));
  ASSERT_TRUE(f.error);
  EXPECT_NE(f.error->find("boat \"Boat_4_Seat_2\" overlaps boat \"Boat_4_Seat_1\""),
            std::string::npos)
      << *f.error;
  EXPECT_TRUE(f.seeds.empty());
}

TEST(SolveCommand, PrintsTheFiguresAndRefusesMisuse) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "dockside_solve_command_test.json";
  {
    json boats = json::array(
        {Boat("Boat_4_Seat_1", 0, -4, "Group_2"), Boat("Boat_4_Seat_2", 0, -1.5, "Group_1", 1)});
    std::ofstream(file) << Level("Hidden", boats).text;
  }
  std::ostringstream out, err;
  EXPECT_EQ(app::Main({"solve", file.string(), "--seeds", "1..3"}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("winnable for 3 of 3 seeds; solution 2 taps"), std::string::npos)
      << out.str();

  std::ostringstream jsonOut;
  EXPECT_EQ(app::Main({"solve", file.string(), "--seed", "5", "--json"}, jsonOut, err), 0);
  const json figures = json::parse(jsonOut.str());
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0]["winnable"], 1);
  EXPECT_EQ(figures[0]["hidden"], 1);
  EXPECT_EQ(figures[0]["per_seed"][0]["seed"], 5);
  EXPECT_EQ(figures[0]["per_seed"][0]["taps"], json::array({"Boat_4_Seat_1", "Boat_4_Seat_2"}));

  for (const std::vector<std::string>& misuse : {std::vector<std::string>{"solve"},
                                                 {"solve", file.string(), "--seeds", "5..2"},
                                                 {"solve", file.string(), "--seed", "x"},
                                                 {"solve", file.string(), "--bogus"}}) {
    std::ostringstream o, e;
    EXPECT_EQ(app::Main(misuse, o, e), 2) << misuse.back();
  }
  std::ostringstream o, e;
  EXPECT_EQ(app::Main({"solve", (file.string() + ".missing")}, o, e), 1);
  std::filesystem::remove(file);
}

}  // namespace
