// What a headless playthrough spends outside its frames: a level session made (world,
// services, store, content, scene), the playthrough benchmark's level built into it and
// its first frame run, then all of it taken down. A sim campaign or a solver pays this
// once per level it plays. Reports the heap allocations of the game thread per session.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "Level/LevelAssets.h"
#include "alloc_counter.h"
#include "app/sim/session.h"
#include "engine/log.h"

namespace {

const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;

// Out of line, so that a profiler can count the timed sessions alone
// (callgrind --collect-atstart=no --toggle-collect='*TimedSession*').
[[gnu::noinline]] bool TimedSession(const LevelText& level) {
  app::LevelSession session(kContent, 1);
  if (!session.Load(level).empty()) return false;
  session.Frame(1.0 / 60.0);
  return true;
}

void BM_SessionStartAndTearDown(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  auto level = ReadLevelFile(kContent / "levels" / "level_037.json");
  if (auto* fault = std::get_if<std::string>(&level)) {
    state.SkipWithError(fault->c_str());
    return;
  }
  const LevelText& text = std::get<LevelText>(level);
  // One session first: what the process keeps of the content is read by then, as it
  // is for every session of a campaign after its first.
  { app::LevelSession(kContent, 1).Load(text); }
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::ThreadAllocationCount();
    if (!TimedSession(text)) state.SkipWithError("level_037 does not load");
    allocations += bench::ThreadAllocationCount() - before;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_SessionStartAndTearDown)->Unit(benchmark::kMillisecond);

}  // namespace
