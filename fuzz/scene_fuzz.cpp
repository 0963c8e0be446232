// The scene content reader on any text in place of scene.json: the assets are
// read, a level scene is built from them, a shipped level started and played for
// a few frames. A fault must be a ContentError, never a crash or a NaN path.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

const LevelText& ShippedLevel() {
  static const LevelText level = [] {
    engine::Log::SetStderrEnabled(false);
    auto read =
        ReadLevelFile(std::filesystem::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_005.json");
    return std::get<LevelText>(read);
  }();
  return level;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LevelText& level = ShippedLevel();
  try {
    auto assets = LevelAssets::FromText(std::string_view(reinterpret_cast<const char*>(data), size),
                                        "fuzz/scene.json", DOCKSIDE_CONTENT_DIR);
    engine::World world(1);
    LevelScene scene = BuildLevelScene(world, *assets);
    if (!StartLevel(scene, level).empty()) return 0;
    for (int frame = 0; frame < 10; ++frame) world.Frame(1.0 / 30.0);
  } catch (const ContentError&) {
  }
  return 0;
}
