#include <memory>

#include "Level/LevelAssets.h"
#include "Level/LevelTemplates.h"

// Loading puts the two halves together: the authored values first, then the templates
// built from them. Kept apart so that reading values never depends on the templates.
namespace fs = std::filesystem;

std::unique_ptr<LevelAssets> LevelAssets::Build(ContentNode scene, const fs::path& contentDir) {
  auto assets = std::make_unique<LevelAssets>(std::move(scene), contentDir);
  assets->ReadLooks();
  assets->ReadColors();
  assets->ReadGroups();
  assets->ReadAnimators();
  assets->ReadAudio();
  assets->ReadLevels();
  MakeLevelTemplates(*assets);
  return assets;
}

std::unique_ptr<LevelAssets> LevelAssets::Load(const fs::path& contentDir) {
  return Build(LoadContentFile((contentDir / "scene.json").string()), contentDir);
}

std::unique_ptr<LevelAssets> LevelAssets::FromText(std::string_view sceneText,
                                                   const std::string& sceneName,
                                                   const fs::path& contentDir) {
  return Build(ParseContentText(sceneText, sceneName), contentDir);
}
