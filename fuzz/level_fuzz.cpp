// The level reader and loader on any text: a level file is parsed, built into a
// fresh level scene with its passengers made, checked as check-level does and
// played for a few frames. Nothing may crash, hang or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Level/BoatOverlaps.h"
#include "Level/LevelAssets.h"
#include "Level/LevelChecks.h"
#include "Level/LevelFileChecks.h"
#include "Level/LevelScene.h"
#include "PrefabData.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

LevelAssets& Assets() {
  static std::unique_ptr<LevelAssets> assets = [] {
    engine::Log::SetStderrEnabled(false);
    return LevelAssets::Load(DOCKSIDE_CONTENT_DIR);
  }();
  return *assets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LevelAssets& assets = Assets();
  const LevelText level{"fuzz/level.json", std::string(reinterpret_cast<const char*>(data), size)};
  auto parsed = ParseLevelText(level.text, level.name);
  if (auto* root = std::get_if<PrefabData>(&parsed)) CheckLevelFile(*root, level.name);
  engine::World world(1);
  LevelScene scene = BuildLevelScene(world, assets);
  if (!StartLevel(scene, level).empty()) return 0;
  if (!BoatOverlapFaults(scene, level.name).empty()) return 0;
  for (int frame = 0; frame < 10; ++frame) world.Frame(1.0 / 30.0);
  CheckLevelRules(scene, level.name);
  return 0;
}
