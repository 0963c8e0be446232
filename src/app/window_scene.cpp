#include "app/window_scene.h"

#include <algorithm>

#include "Common/GameServices.h"
#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/LevelScene.h"
#include "Level/MainScene.h"
#include "app/window_taps.h"
#include "engine/scene.h"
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

namespace {

// What the scenes point into, kept until the world has gone.
struct GameContent {
  std::unique_ptr<LevelAssets> assets;
  std::unique_ptr<LevelContent> content;
  std::optional<LevelText> level;
  engine::Ref<LevelController> controller;  // of the level scene in play
};
}  // namespace

const WindowSceneBuilder& CurrentWindowSceneBuilder() {
  static const WindowSceneBuilder fallback = BuildGameScenes;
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

WindowSceneResult BuildGameScenes(engine::World& world, const WindowSceneContext& context) {
  const std::filesystem::path levels = context.contentDir / "levels";
  std::optional<std::filesystem::path> file = context.levelFile;
  const std::optional<std::filesystem::path> first = FirstLevelFile(levels);
  if (!first) return levels.string() + ": no level file (*.json) there";
  if (!file && context.skipStartup) file = first;
  auto game = std::make_shared<GameContent>();
  if (file) {
    auto level = ReadLevelFile(*file);
    if (auto* error = std::get_if<std::string>(&level)) return *error;
    game->level = std::get<LevelText>(std::move(level));
  }
  try {
    game->assets = LevelAssets::Load(context.contentDir);
    game->content = LevelContent::Load(*game->assets);
  } catch (const ContentError& e) {
    return std::string(e.what());
  }
  if (game->level) {
    game->content->levelOverride = &*game->level;
    // A level file stands in for level 2 at least, and the title shows the stored
    // level: a progress still on the tutorial would put "Level 1" over the file's board.
    if (services::StoredLevel(world) < 2) services::SetStoredLevel(world, 2);
  }
  GameContent* shown = game.get();
  RegisterGameScenes(world, *game->assets, *game->content,
                     [shown](MainScene& scene) { shown->controller = scene.controller; });
  engine::SceneManager& scenes = world.Scenes();
  std::string title;
  if (file) {
    // The services' scene still comes first, so they have registered when the
    // level controller wakes.
    scenes.LoadScene(kTrackingScene, engine::LoadSceneMode::Additive);
    scenes.LoadScene(kLevelScene);
    title = file->filename().string();
  } else {
    scenes.LoadScene(kStartupScene);
    title = "the game";
  }
  // Scene loads take effect at the start of a frame; the first one builds them.
  WindowScene built{game, title, {}};
  // A level file the player named that cannot be built is refused, not shown empty.
  if (game->level)
    built.fault = [shown]() -> std::optional<std::string> {
      const LevelController* level = shown->controller.Get();
      if (!level || level->Errors().empty()) return std::nullopt;
      return level->Errors().front();
    };
  return built;
}

}  // namespace app
