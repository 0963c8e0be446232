// Cost of building a level: parsing the largest level file and building it into a
// fresh scene (boats, basements, rails, groups coloured), and the content load
// that precedes it once per run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;

const LevelText& LargestLevel(const LevelAssets& assets) {
  return *std::max_element(
      assets.levelMap.LevelMapDataList.begin(), assets.levelMap.LevelMapDataList.end(),
      [](const LevelText& a, const LevelText& b) { return a.text.size() < b.text.size(); });
}

void BM_LoadContent(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LevelAssets::Load(kContent));
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);

void BM_BuildLargestLevel(benchmark::State& state) {
  auto assets = LevelAssets::Load(kContent);
  const LevelText& level = LargestLevel(*assets);
  state.SetLabel(std::filesystem::path(level.name).filename().string());
  for (auto _ : state) {
    engine::World world(1);
    LevelScene scene = BuildLevelScene(world, *assets);
    auto errors = StartLevel(scene, level);
    if (!errors.empty()) state.SkipWithError(errors.front().c_str());
    world.Frame(1.0 / 60.0);  // first frame: starts, basements and rails set up
  }
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
