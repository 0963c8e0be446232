/*
 * Works out, for one level, how each seed solves and plays, and turns the result into JSON.
 * SolveLevel first loads the level once to check the boats and read the board model that every
 * seed shares, then gives each seed its own session, queue, solve, player games and replay. A
 * level that cannot be read or built sets the error and ends the work, while a replay fault stays
 * with its seed and lets the others run. ToJson looks at the error first, then adds up the seeds.
 */
#include "app/solve/level_figures.h"

#include <algorithm>

#include "Level/BoatOverlaps.h"
#include "Level/Content/ContentNode.h"
#include "Level/SO/LevelMapDataSO.h"
#include "Solver/Players.h"
#include "Solver/ReadBoardModel.h"
#include "app/sim/session.h"
#include "app/solve/replay.h"

namespace app {

using nlohmann::json;

// Needs both the solver's verdict and no replay fault, so a winnable seed whose replay went wrong
// counts under Faults instead. With replay switched off no fault is ever set and the verdict alone
// decides.
int LevelFigures::Winnable() const {
  return static_cast<int>(std::count_if(seeds.begin(), seeds.end(), [](const SeedFigures& s) {
    return s.solve.verdict == solver::SolveResult::Verdict::Winnable && !s.fault;
  }));
}
int LevelFigures::OutOfBudget() const {
  return static_cast<int>(std::count_if(seeds.begin(), seeds.end(), [](const SeedFigures& s) {
    return s.solve.verdict == solver::SolveResult::Verdict::OutOfBudget;
  }));
}
int LevelFigures::Faults() const {
  return static_cast<int>(
      std::count_if(seeds.begin(), seeds.end(), [](const SeedFigures& s) { return !!s.fault; }));
}
double LevelFigures::RandomWin() const {
  double sum = 0;
  for (const SeedFigures& s : seeds) sum += s.randomWin;
  // The check for no seeds avoids dividing zero by zero. Rates of 0.5 and 0.25 give 0.375.
  return seeds.empty() ? 0 : sum / static_cast<double>(seeds.size());
}
double LevelFigures::GreedyWin() const {
  double sum = 0;
  for (const SeedFigures& s : seeds) sum += s.greedyWin;
  return seeds.empty() ? 0 : sum / static_cast<double>(seeds.size());
}

LevelFigures SolveLevel(const std::filesystem::path& contentDir, const LevelText& level,
                        const SolveOptions& options) {
  LevelFigures figures;
  figures.file = level.name;
  try {
    {
      // An empty seed list still gets a session, with seed 1, so the level is checked and its
      // model filled though no seed is solved. The block ends this session before the seeds start
      // theirs.
      LevelSession geometry(contentDir, options.seeds.empty() ? 1 : options.seeds.front());
      if (const auto& errors = geometry.Load(level); !errors.empty()) {
        figures.error = errors.front();
        return figures;
      }
      // Boats that overlap cannot both be on the board: no answer plays them.
      if (const auto overlaps = BoatOverlapFaults(geometry.Scene(), level.name);
          !overlaps.empty()) {
        figures.error = overlaps.front();
        // Three overlaps give the first one's message followed by " (and 2 more overlaps)".
        if (overlaps.size() > 1)
          *figures.error += " (and " + std::to_string(overlaps.size() - 1) + " more overlaps)";
        return figures;
      }
      auto model = solver::ReadBoardModel(geometry.World(), geometry.Scene());
      if (auto* e = std::get_if<std::string>(&model)) {
        figures.error = level.name + ": " + *e;
        return figures;
      }
      figures.model = std::move(std::get<solver::BoardModel>(model));
    }
    for (uint64_t seed : options.seeds) {
      SeedFigures f;
      f.seed = seed;
      // Replay needs a session that has just loaded and run no frame, so each seed loads its own.
      // Solving and the player games work on the model and leave this session alone.
      LevelSession session(contentDir, seed);
      if (const auto& errors = session.Load(level); !errors.empty()) {
        figures.error = errors.front();
        return figures;
      }
      auto queue = solver::ReadQueue(session.Scene(), figures.model);
      if (auto* e = std::get_if<std::string>(&queue)) {
        figures.error = level.name + ": seed " + std::to_string(seed) + ": " + *e;
        return figures;
      }
      const solver::Queue& q = std::get<solver::Queue>(queue);
      solver::ModelPlay play(figures.model, q);
      f.solve = solver::Solve(play, options.limits, options.countWinningFirstMoves);
      // The solver's taps are boat ids, which are also indexes into the model's boats.
      for (int id : f.solve.taps)
        f.tapNames.push_back(figures.model.boats[static_cast<size_t>(id)].name);
      // Both kinds of player get the same derived seed: level seed 1 gives 7936 and 2 gives 15855.
      // The arithmetic is unsigned, so a huge seed wraps around.
      const uint64_t playerSeed = seed * 7919 + 17;
      f.randomWin = solver::WinRate(play, solver::PlayerKind::Random, options.games, playerSeed);
      f.greedyWin = solver::WinRate(play, solver::PlayerKind::Greedy, options.games, playerSeed);
      if (options.replay && f.solve.verdict == solver::SolveResult::Verdict::Winnable) {
        ReplayResult r = Replay(session, play, f.solve.taps);
        f.replayed = r.cleared;
        f.fault = r.fault;
        f.seconds = r.seconds;
      }
      // Added last, so a seed that ends in an error leaves no half-filled entry, though seeds
      // finished before it stay in the list.
      figures.seeds.push_back(std::move(f));
    }
  } catch (const ContentError& e) {
    figures.error = e.what();
  }
  return figures;
}

namespace {

const char* VerdictName(solver::SolveResult::Verdict v) {
  switch (v) {
    case solver::SolveResult::Verdict::Winnable:
      return "winnable";
    case solver::SolveResult::Verdict::Unwinnable:
      return "unwinnable";
    case solver::SolveResult::Verdict::OutOfBudget:
      return "out-of-budget";
  }
  return "?";
}

}  // namespace

json ToJson(const LevelFigures& f, bool perSeed) {
  json out = {{"file", f.file}};
  if (f.error) {
    out["error"] = *f.error;
    return out;
  }
  const solver::BoardModel& m = f.model;
  int hidden = 0;
  for (const auto& b : m.boats) hidden += b.hidden;
  out["groups"] = m.groupNames.size();
  out["boats"] = m.boats.size();
  out["hidden"] = hidden;
  out["basements"] = m.basements.size();
  out["rails"] = m.rails.size();
  out["docks"] = m.docks;
  out["seeds"] = f.seeds.size();
  out["winnable"] = f.Winnable();
  out["out_of_budget"] = f.OutOfBudget();
  out["faults"] = f.Faults();
  // Taken from the number of boats, not from a seed's taps, so it is present even when no seed is
  // winnable.
  out["solution_length"] = m.boats.size();
  uint64_t deadEnds = 0, states = 0;
  int firstMoves = 0;
  // Dead ends and states are summed, but first moves keep the largest: seeds with 100 and 50
  // states and 2 and 4 first moves report 150 and 4.
  for (const SeedFigures& s : f.seeds) {
    deadEnds += s.solve.deadEnds;
    states += s.solve.states;
    firstMoves = std::max(firstMoves, s.solve.firstMoves);
  }
  out["dead_ends"] = deadEnds;
  out["states"] = states;
  out["first_moves"] = firstMoves;
  out["random_win"] = f.RandomWin();
  out["greedy_win"] = f.GreedyWin();
  if (perSeed) {
    json seeds = json::array();
    for (const SeedFigures& s : f.seeds) {
      json e = {{"seed", s.seed},
                {"verdict", VerdictName(s.solve.verdict)},
                {"states", s.solve.states},
                {"dead_ends", s.solve.deadEnds},
                {"first_moves", s.solve.firstMoves},
                {"random_win", s.randomWin},
                {"greedy_win", s.greedyWin}};
      // A negative count leaves the key out, while 0 is written as a real count.
      if (s.solve.winningFirstMoves >= 0) e["winning_first_moves"] = s.solve.winningFirstMoves;
      if (!s.tapNames.empty()) e["taps"] = s.tapNames;
      if (s.replayed) e["replayed_seconds"] = s.seconds;
      if (s.fault) e["fault"] = *s.fault;
      seeds.push_back(e);
    }
    out["per_seed"] = seeds;
  }
  return out;
}

}  // namespace app
