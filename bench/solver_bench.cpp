// The solver on every shipped level (the tutorial map and the level files):
// wall time of one seed's whole solve (the board read from the game, the search
// and the answer replayed through the game; target: under a second per level on
// one core), and the search alone in states per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Level/LevelAssets.h"
#include "Solver/ReadBoardModel.h"
#include "Solver/Solver.h"
#include "app/sim/session.h"
#include "app/solve/level_figures.h"
#include "engine/log.h"

namespace {

const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;

std::vector<std::filesystem::path> ShippedLevels() {
  std::vector<std::filesystem::path> files{kContent / "tutorial" / "level_001.json"};
  std::vector<std::filesystem::path> levels;
  for (const auto& entry : std::filesystem::directory_iterator(kContent / "levels"))
    if (entry.path().extension() == ".json") levels.push_back(entry.path());
  std::sort(levels.begin(), levels.end());
  files.insert(files.end(), levels.begin(), levels.end());
  return files;
}

void BM_SolveLevel(benchmark::State& state, std::filesystem::path file) {
  engine::Log::SetStderrEnabled(false);
  const LevelText level = std::get<LevelText>(ReadLevelFile(file));
  app::SolveOptions options;
  options.games = 0;
  for (auto _ : state) {
    app::LevelFigures f = app::SolveLevel(kContent, level, options);
    if (f.error || f.Faults() > 0) state.SkipWithError("the level does not solve cleanly");
    benchmark::DoNotOptimize(f);
  }
  engine::Log::SetStderrEnabled(true);
}

void BM_SearchLevel(benchmark::State& state, std::filesystem::path file) {
  engine::Log::SetStderrEnabled(false);
  const LevelText level = std::get<LevelText>(ReadLevelFile(file));
  app::LevelSession geometry(kContent, 1);
  geometry.Load(level);
  const solver::BoardModel model =
      std::get<solver::BoardModel>(solver::ReadBoardModel(geometry.World(), geometry.Scene()));
  app::LevelSession session(kContent, 1);
  session.Load(level);
  const solver::Queue queue = std::get<solver::Queue>(solver::ReadQueue(session.Scene(), model));
  const solver::ModelPlay play(model, queue);
  uint64_t states = 0;
  for (auto _ : state) {
    // Counting the winning first moves searches below every first tap: a fuller
    // measure of the search than the first answer alone.
    const solver::SolveResult r = solver::Solve(play, {}, true);
    states += r.states;
    benchmark::DoNotOptimize(r);
  }
  state.counters["states_per_second"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
  engine::Log::SetStderrEnabled(true);
}

const bool kRegistered = [] {
  for (const std::filesystem::path& file : ShippedLevels()) {
    const std::string name = file.stem().string();
    benchmark::RegisterBenchmark(("BM_SolveLevel/" + name).c_str(), BM_SolveLevel, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_SearchLevel/" + name).c_str(), BM_SearchLevel, file)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
