#include <memory>

#include "Level/LevelAssets.h"
#include "Level/LevelTemplates.h"

// Loading puts the two halves together: the authored values first, then the templates
// built from them. Kept apart so that reading values never depends on the templates.
namespace fs = std::filesystem;

std::unique_ptr<LevelAssets> LevelAssets::Load(const fs::path& contentDir) {
  auto assets = std::make_unique<LevelAssets>(LoadContentFile((contentDir / "scene.json").string()),
                                              contentDir);
  assets->ReadLooks();
  assets->ReadColors();
  assets->ReadGroups();
  assets->ReadAnimators();
  assets->ReadAudio();
  assets->ReadLevels();
  MakeLevelTemplates(*assets);
  return assets;
}
