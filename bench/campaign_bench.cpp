// The whole game played headless through its own flow, as `dockside sim` plays a
// campaign: from a fresh store through the start-up scene, the tutorial map and every
// level file to stored level 61, at 60 frames a second, the board's rules checked
// after every frame. Reported as game seconds played per wall second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "engine/log.h"

namespace {

void BM_CampaignWholeGame(benchmark::State& state) {
  namespace fs = std::filesystem;
  engine::LogCapture quiet;
  const fs::path scenario =
      fs::temp_directory_path() / ("dockside-campaign-bench-" + std::to_string(getpid()) + ".json");
  std::ofstream(scenario) << nlohmann::json{
      {"player", "campaign"},
      {"seed", 1},
      {"frame_rates", {60}},
      {"settings", {{"content.dir", DOCKSIDE_CONTENT_DIR}}},
      {"until",
       {{"stored_level", 61}}}}.dump();
  double gameSeconds = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const int status = app::Main({"sim", scenario.string()}, out, err);
    state.PauseTiming();
    const nlohmann::json report = nlohmann::json::parse(out.str(), nullptr, false);
    if (status != 0 || !report.is_object() || !report["campaign"]["reached"].get<bool>()) {
      state.SkipWithError(("the campaign did not reach level 61: " + err.str()).c_str());
      break;
    }
    gameSeconds += report["time"].get<double>();
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove(scenario, ec);
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
// One run is a few seconds: once is enough, repetitions give the spread.
BENCHMARK(BM_CampaignWholeGame)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
