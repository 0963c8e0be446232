#pragma once
// The game's scenes: the start-up scene (the loading bar), "Tracking" (the run's
// services) and "MainScene", the level scene with its controller, boosters, extra
// docks, tap input, popups and loading screen. The authored values beyond the
// level scene's own are in content/level.json.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Level/Content/ContentNode.h"
#include "Level/LevelScene.h"
#include "Level/SO/LevelMapDataSO.h"
#include "UI/LevelScreens.h"
#include "engine/template.h"

namespace engine {
class Scene;
class World;
}  // namespace engine
class ClickDetector;
class LevelController;
class LevelPopups;
class Loading;
class LoadingScene;
class UnlockSlot;
class VipSlotBooster;

// The scenes by name: the start-up scene opens first.
inline constexpr const char* kStartupScene = "Startup";
inline constexpr const char* kTrackingScene = "Tracking";
inline constexpr const char* kLevelScene = "MainScene";

// content/level.json, read once per run; the level scenes point into it.
class LevelContent {
 public:
  // Throws ContentError naming the file and the fault.
  static std::unique_ptr<LevelContent> Load(LevelAssets& assets);

  const ContentNode& Node() const { return node_; }
  // content/ui.json: the screens' layout.
  const ContentNode& Ui() const { return ui_; }
  std::deque<engine::Template> decorations;
  engine::Template tutorialMap;
  LevelText tutorialLevel;
  // Built by every level scene instead of the level list when set.
  const LevelText* levelOverride = nullptr;

 private:
  LevelContent(ContentNode node, ContentNode ui) : node_(std::move(node)), ui_(std::move(ui)) {}
  ContentNode node_;
  ContentNode ui_;
};

class BoardFit;

struct MainScene {
  LevelScene level;
  LevelController* controller = nullptr;
  VipSlotBooster* vip = nullptr;
  ClickDetector* input = nullptr;
  Loading* loading = nullptr;
  LevelPopups* popups = nullptr;
  LevelScreens screens;
  std::vector<UnlockSlot*> extraDocks;
  BoardFit* fit = nullptr;
};

MainScene BuildMainScene(engine::Scene& scene, LevelAssets& assets, LevelContent& content);

// Registers the three scenes; `onLevelScene` runs after each level scene is
// built (before it wakes).
void RegisterGameScenes(engine::World& world, LevelAssets& assets, LevelContent& content,
                        std::function<void(MainScene&)> onLevelScene = {});
