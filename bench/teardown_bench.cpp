// Tearing down a level scene, by the number of boats on its board: a level file
// of N boats in a grid is built and started, then the world holding it goes.
// Only the teardown is timed; it should grow about linearly with N.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;

LevelText GridLevel(int boats) {
  nlohmann::json children = nlohmann::json::array();
  const char* kinds[] = {"4_Seat", "6_Seat", "8_Seat"};
  for (int i = 0; i < boats; ++i) {
    children.push_back({{"Name", std::string("Boat_") + kinds[i % 3] + "_" + std::to_string(i)},
                        {"Position", {{"x", (i % 60) * 3.0}, {"y", 0}, {"z", (i / 60) * 5.0}}},
                        {"Rotation", {{"x", 0}, {"y", 1}, {"z", 0}, {"w", 0}}},
                        {"Group", "Group_" + std::to_string(1 + i % 3)}});
  }
  nlohmann::json root = {{"Name", "Grid"},
                         {"Position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                         {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}},
                         {"Scale", {{"x", 1}, {"y", 1}, {"z", 1}}},
                         {"Children", children},
                         {"TemplateName", "Template_1"},
                         {"Min", 1},
                         {"Max", 4}};
  return {"grid_" + std::to_string(boats) + ".json", root.dump()};
}

void BM_TearDownLevel(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  auto assets = LevelAssets::Load(kContent);
  const LevelText level = GridLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>(1);
    LevelScene scene = BuildLevelScene(*world, *assets);
    auto errors = StartLevel(scene, level);
    if (!errors.empty()) state.SkipWithError(errors.front().c_str());
    world->Frame(1.0 / 60.0);
    state.ResumeTiming();
    world.reset();
  }
  state.SetComplexityN(state.range(0));
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_TearDownLevel)
    ->RangeMultiplier(4)
    ->Range(250, 4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
