// A boat sailing out to a side or the bottom edge of the board stops with its
// bow short of the wall before it turns along it: its hull never drives into
// the wall on the way to the board's corner.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Level/BoatOverlaps.h"
#include "Level/LevelScene.h"
#include "Level/SO/LevelMapDataSO.h"
#include "app/sim/session.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

using nlohmann::json;

std::vector<engine::BoxCollider*> Walls(engine::World& world) {
  std::vector<engine::BoxCollider*> walls;
  for (engine::Scene* scene : world.Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->RootObjects())
      for (auto* box : root->GetComponentsInChildren<engine::BoxCollider>(true)) {
        const std::string& tag = box->Owner().Tag();
        if (tag == "Boundary" || tag == "BottomBoundary") walls.push_back(box);
      }
  return walls;
}

TEST(BoatPaths, ABoatSailsUpToASideOrTheBottomWithItsHullClearOfTheWall) {
  engine::LogCapture quiet;
  struct Case {
    const char* what;
    json rotation;
    double x, z;
  };
  const Case cases[] = {
      {"towards the left side", {{"x", 0}, {"y", 0.707107}, {"z", 0}, {"w", 0.707107}}, 0, 1},
      {"towards the right side", {{"x", 0}, {"y", -0.707107}, {"z", 0}, {"w", 0.707107}}, 0, 1},
      {"towards the bottom, left half", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}, 2, 1},
      {"towards the bottom, right half", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}, -3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json boat = {{"Name", "Boat_8_Seat_1"},
                       {"Position", {{"x", c.x}, {"y", 0}, {"z", c.z}}},
                       {"Rotation", c.rotation},
                       {"Group", "Group_1"}};
    const json root = {{"Name", "Level"},
                       {"Position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                       {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}},
                       {"Scale", {{"x", 1}, {"y", 1}, {"z", 1}}},
                       {"Children", {boat}},
                       {"TemplateName", "Template_1"},
                       {"Min", 1},
                       {"Max", 4}};
    app::LevelSession session(DOCKSIDE_CONTENT_DIR, 1);
    ASSERT_TRUE(session.Load({"walls.json", root.dump()}).empty());
    session.Frame(1.0 / 60);
    ASSERT_EQ(session.TapBoat("Boat_8_Seat_1"), app::LevelSession::Tap::Tapped);
    BoatConfiguration* config = session.Scene().groups->GetBoatConfigByName("Boat_8_Seat_1");
    ASSERT_TRUE(config->Owner().GetComponent<BoatBehaviour>()->IsMovingToDestination());
    const auto* hull = config->Owner().GetComponent<engine::BoxCollider>();
    const std::vector<engine::BoxCollider*> walls = Walls(session.World());
    ASSERT_EQ(walls.size(), 3u);
    // Up to the top corner, where it turns for the docks.
    float reached = 0;
    for (int frame = 0; frame < 600 && config->GetTransform().Position().z > -4.f; ++frame) {
      session.Frame(1.0 / 60);
      for (const engine::BoxCollider* wall : walls)
        EXPECT_FALSE(VolumesCross(*hull, *wall))
            << "at frame " << frame << " the hull crosses " << wall->Owner().Name();
      const engine::Vec3 p = config->GetTransform().Position();
      reached = std::max(reached, c.rotation["w"] == 1 ? p.z : std::abs(p.x + 0.8f));
    }
    EXPECT_LT(config->GetTransform().Position().z, -4.f) << "never reached the top corner";
    EXPECT_GT(reached, 2.5f) << "it sails up to the wall";
  }
}

}  // namespace
