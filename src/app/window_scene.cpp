#include "app/window_scene.h"

#include <algorithm>

#include "Boat/BoatBehaviour.h"
#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "app/window_taps.h"
#include "engine/world.h"

namespace app {

namespace {
WindowSceneBuilder& Slot() {
  static WindowSceneBuilder builder;
  return builder;
}

}  // namespace

std::optional<std::filesystem::path> FirstLevelFile(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  if (files.empty()) return std::nullopt;
  return *std::min_element(files.begin(), files.end());
}
const WindowSceneBuilder& CurrentWindowSceneBuilder() {
  static const WindowSceneBuilder fallback = BuildFirstLevelScene;
  return Slot() ? Slot() : fallback;
}

void SetWindowSceneBuilder(WindowSceneBuilder builder) {
  Slot() = std::move(builder);
}

WindowSceneResult BuildFirstLevelScene(engine::World& world, const WindowSceneContext& context) {
  std::optional<std::filesystem::path> file = context.levelFile;
  if (!file) file = FirstLevelFile(context.contentDir / "levels");
  if (!file) return (context.contentDir / "levels").string() + ": no level file (*.json) there";
  auto level = ReadLevelFile(*file);
  if (auto* error = std::get_if<std::string>(&level)) return *error;
  std::shared_ptr<LevelAssets> assets;
  try {
    assets = LevelAssets::Load(context.contentDir);
    LevelScene scene = BuildLevelScene(world, *assets);
    const std::vector<std::string> errors = StartLevel(scene, std::get<LevelText>(level));
    if (!errors.empty()) return errors.front();
  } catch (const ContentError& e) {
    return std::string(e.what());
  }
  AddTapToMove(world);
  return WindowScene{assets, file->filename().string()};
}

}  // namespace app
