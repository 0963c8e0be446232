#pragma once
// The level scene's interface, built from content/ui.json: the title, the message
// bar, the booster bar, the popups (win, out of space, extra dock, revive, plain)
// and the loading screen, with their components wired to the level's channels.
// Also the start-up scene's loading screen and the tutorial map's hand and message.

#include "Level/Content/ContentNode.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
class UiSlider;
class World;
}  // namespace engine
struct Channels;
class BannerClearance;
class FirstTutorial;
class GameController;
class LevelAssets;
class LevelController;
class Loading;
class LevelPopups;
class LevelTips;
class TipBar;
class RaiseEventSO;
class ToggleUI;
class UIBooster;
class UINextLevel;
class UIOutOfSlot;
class UIPause;
class UIShowPopup;
class UIShowSlotPopup;
class UITitle;
class VipSlotBooster;

struct LevelScreens {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* titleBar = nullptr;  // the title's element
  UITitle* title = nullptr;
  ToggleUI* message = nullptr;
  UIBooster* boosters = nullptr;
  UINextLevel* win = nullptr;
  UIOutOfSlot* lose = nullptr;
  UIShowSlotPopup* extraDock = nullptr;
  UIShowSlotPopup* revive = nullptr;
  UIShowPopup* plain = nullptr;
  LevelPopups* popups = nullptr;
  BannerClearance* clearance = nullptr;
  TipBar* tips = nullptr;
  UIPause* pause = nullptr;
  LevelTips* levelTips = nullptr;
};

struct LevelScreenTargets {
  Channels* channels = nullptr;
  RaiseEventSO* plainPopup = nullptr;  // the plain popup's channel
  LevelController* level = nullptr;
  GameController* queue = nullptr;
  VipSlotBooster* vip = nullptr;
  Loading* loading = nullptr;
  engine::GameObject* board = nullptr;  // what the level file builds goes under it
};

// Under `parent`; `ui` is the "level" member of content/ui.json.
LevelScreens BuildLevelScreens(engine::World& world, engine::Transform* parent,
                               const ContentNode& ui, LevelAssets& assets,
                               const LevelScreenTargets& targets);

// The start-up screen (the "startup" member); returns its bar.
engine::UiSlider* BuildStartupScreen(engine::Scene& scene, const ContentNode& ui,
                                     LevelAssets& assets);

// The tutorial's hand, message and component on the tutorial map (the "tutorial" member).
FirstTutorial& BuildTutorial(engine::GameObject& map, const ContentNode& ui, LevelAssets& assets);
