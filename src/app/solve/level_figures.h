#pragma once
// One level's figures over a set of seeds: the solver's verdict and answer for
// each, the answer replayed through the game, and the plain players' win rates.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Solver/BoardModel.h"
#include "Solver/Solver.h"

struct LevelText;

namespace app {

struct SolveOptions {
  std::vector<uint64_t> seeds{1};
  solver::SolveLimits limits;
  int games = 20;      // plain-player games per seed and player
  bool replay = true;  // replay every answer through the game
  bool countWinningFirstMoves = false;
};

struct SeedFigures {
  uint64_t seed = 0;
  solver::SolveResult solve;
  std::vector<std::string> tapNames;
  bool replayed = false;             // the game cleared the board with the answer
  std::optional<std::string> fault;  // the game and the model disagree
  double randomWin = 0;
  double greedyWin = 0;
  double seconds = 0;  // game time of the replay
};

struct LevelFigures {
  std::string file;
  std::optional<std::string> error;  // the level could not be read or built
  solver::BoardModel model;
  std::vector<SeedFigures> seeds;

  int Winnable() const;
  int OutOfBudget() const;
  int Faults() const;
  double RandomWin() const;  // mean over the seeds
  double GreedyWin() const;
};

LevelFigures SolveLevel(const std::filesystem::path& contentDir, const LevelText& level,
                        const SolveOptions& options);

nlohmann::json ToJson(const LevelFigures& figures, bool perSeed);

}  // namespace app
