// What a headless run spends outside its frames, per level session: the session made
// (world, services, store, content, scene), a level built into it and its first frame
// run, then all of it taken down. A sim campaign reads a solver model for every level
// it plays this way, and the solver, the editor's checks and the benchmarks make one
// per level they look at. Reports the heap allocations of the game thread per session.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Level/LevelAssets.h"
#include "alloc_counter.h"
#include "app/sim/session.h"
#include "engine/log.h"

namespace {

const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;

bool RunSession(const LevelText& level) {
  app::LevelSession session(kContent, 1);
  if (!session.Load(level).empty()) return false;
  session.Frame(1.0 / 60.0);
  return true;
}

// Out of line, so that a profiler can count the timed sessions alone, without the
// first one (callgrind --collect-atstart=no --toggle-collect='*TimedSession*').
[[gnu::noinline]] bool TimedSession(const LevelText& level) {
  return RunSession(level);
}

// The level file at that place in the content folder; "largest": the content's level
// of the longest text.
std::optional<LevelText> LevelAt(const std::string& file) {
  if (file != "largest") {
    auto read = ReadLevelFile(kContent / file);
    if (auto* level = std::get_if<LevelText>(&read)) return std::move(*level);
    return std::nullopt;
  }
  const std::unique_ptr<LevelAssets> assets = LevelAssets::Load(kContent);
  const std::vector<LevelText>& list = assets->levelMap.LevelMapDataList;
  if (list.empty()) return std::nullopt;
  return *std::max_element(list.begin(), list.end(), [](const LevelText& a, const LevelText& b) {
    return a.text.size() < b.text.size();
  });
}

void BM_SessionLoad(benchmark::State& state, const std::string& file) {
  engine::Log::SetStderrEnabled(false);
  const std::optional<LevelText> level = LevelAt(file);
  if (!level) {
    state.SkipWithError(("no level file " + file + " in the content").c_str());
    engine::Log::SetStderrEnabled(true);
    return;
  }
  // One session first: what the process keeps of the content is read by then, as it
  // is for every session of a campaign after its first.
  if (!RunSession(*level)) state.SkipWithError("the level does not load");
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::ThreadAllocationCount();
    if (!TimedSession(*level)) state.SkipWithError("the level does not load");
    allocations += bench::ThreadAllocationCount() - before;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.SetLabel(std::filesystem::path(level->name).filename().string());
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK_CAPTURE(BM_SessionLoad, largest, std::string("largest"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionLoad, level_001, std::string("tutorial/level_001.json"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionLoad, level_037, std::string("levels/level_037.json"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
