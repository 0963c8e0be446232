#pragma once
// The level scene built from the content: camera, water, the board's edges and
// exit volume, the corner points, the docks with their destinations, the colour
// group manager, the level file loader and the sound player. A level file is then
// loaded into it with StartLevel.

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Camera;
class GameObject;
class Scene;
class World;
}  // namespace engine
class BoatPickupPoint;
class ContentNode;
class GameController;
class GroupManager;
class PickupController;
class LevelAssets;
class PointNavigator;
class PrefabFromJsonLoader;
class SlotSO;
struct LevelText;

struct DockNode {
  BoatPickupPoint* dock = nullptr;
  SlotSO* slot = nullptr;
};

struct LevelScene {
  engine::GameObject* root = nullptr;
  engine::Camera* camera = nullptr;
  PointNavigator* navigator = nullptr;
  GroupManager* groups = nullptr;
  PrefabFromJsonLoader* loader = nullptr;
  std::vector<DockNode> docks;
  PickupController* pickup = nullptr;
  GameController* queue = nullptr;
  float waterLevel = 0;  // boats below it are out of play (in a basement, under a belt)
  engine::Vec3 boardLow{0}, boardHigh{0};  // the box the camera keeps in the free band
  float fitMargin = 0;                     // view pixels around it
};

// Builds the scene into `into`, or the world's active scene. Throws ContentError
// on a fault in the authored values.
LevelScene BuildLevelScene(engine::World& world, LevelAssets& assets,
                           engine::Scene* into = nullptr);

// The group manager's run bounds from the scene's "group_manager" (`min` and `max`,
// each defaulting to what the manager holds); throws ContentError when min is above max.
void ReadGroupBounds(const ContentNode& bounds, GroupManager& groups);

// Loads a level file into the scene, colours its groups, builds the docks'
// destinations and fills the passenger queue. Returns the content errors (empty
// when the level is sound; nothing is started then).
std::vector<std::string> StartLevel(LevelScene& scene, const LevelText& level);
