// A boat sailing out to a side or the bottom edge of the board stops with its
// bow short of the wall before it turns along it: its hull never drives into
// the wall on the way to the board's corner.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Level/BoatOverlaps.h"
#include "Level/LevelScene.h"
#include "Level/SO/LevelMapDataSO.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "app/sim/session.h"
#include "app/solve/level_figures.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

using nlohmann::json;

// Gathers the colliders tagged as walls from every loaded scene. The pointers belong to the
// world's objects, so the list is good only as long as the session it came from.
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
  // The rotations are quaternions about the y axis: y and w both 0.707107 make a quarter turn one
  // way, a negative y a quarter turn the other way, and w = 1 no turn at all, which here faces the
  // bottom edge.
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
    // The level holds a single boat, so nothing but the walls can get in the way of its hull.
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
    // Without this count, a renamed tag would leave the list empty and the crossing checks below
    // would pass without testing anything.
    ASSERT_EQ(walls.size(), 3u);
    // Up to the top corner, where it turns for the docks.
    float reached = 0;
    // Smaller z lies nearer the top, so the loop ends once the boat has passed z = -4. The cap of
    // 600 frames is ten seconds of game time and keeps a stuck boat from hanging the test.
    for (int frame = 0; frame < 600 && config->GetTransform().Position().z > -4.f; ++frame) {
      session.Frame(1.0 / 60);
      for (const engine::BoxCollider* wall : walls)
        EXPECT_FALSE(VolumesCross(*hull, *wall))
            << "at frame " << frame << " the hull crosses " << wall->Owner().Name();
      const engine::Vec3 p = config->GetTransform().Position();
      // Keeps the farthest point of the outward leg. For the bottom cases, where w is 1, that is z
      // itself; for the sides it is the distance from x = -0.8, so a boat at x = 2 counts as 2.8.
      reached = std::max(reached, c.rotation["w"] == 1 ? p.z : std::abs(p.x + 0.8f));
    }
    EXPECT_LT(config->GetTransform().Position().z, -4.f) << "never reached the top corner";
    // Rules out a boat that stays clear of the wall merely by turning early, which the hull check
    // alone would accept.
    EXPECT_GT(reached, 2.5f) << "it sails up to the wall";
  }
}

}  // namespace

namespace sailing {

// Solves the level, then replays the answer's taps in a new session and returns one line for each
// pair of objects seen crossing. An empty result means that no crossing was seen.
std::vector<std::string> Crossings(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const LevelText level{file.string(), text.str()};
  app::SolveOptions options;
  options.seeds = {1};
  options.games = 1;
  const app::LevelFigures figures = app::SolveLevel(DOCKSIDE_CONTENT_DIR, level, options);
  EXPECT_FALSE(figures.error) << figures.error.value_or("");
  // A failed solve returns an entry of its own, so a caller that expects an empty list fails as
  // well.
  if (figures.error || figures.seeds.empty()) return {"no answer"};
  app::LevelSession session(DOCKSIDE_CONTENT_DIR, 1);
  EXPECT_TRUE(session.Load(level).empty());
  const std::vector<engine::BoxCollider*> walls = Walls(session.World());
  std::vector<std::string> found;
  // Holds the joined names of pairs already reported. A boat that overlaps a wall for forty frames
  // is listed once, with its position at the first of them, because insertion succeeds only the
  // first time.
  std::set<std::string> told;
  session.Frame(1.0 / 60);
  // Looks at one moment only, so it has to run after each frame. It captures the session, the
  // walls and both result containers by reference.
  auto watch = [&] {
    for (BoatConfiguration* boat : session.Boats()) {
      auto* b = boat->Owner().GetComponent<BoatBehaviour>();
      auto* hull = boat->Owner().GetComponent<engine::BoxCollider>();
      // Only boats under way are examined; one that is waiting or already docked matters solely as
      // something another may hit.
      if (!b || !hull || !b->IsMovingToDestination() || !boat->Owner().ActiveInHierarchy())
        continue;
      const engine::Vec3 p = boat->GetTransform().Position();
      const std::string at = " at " + ::testing::PrintToString(std::vector<float>{
                                          p.x, p.z, boat->GetTransform().EulerAngles().y});
      for (engine::BoxCollider* wall : walls)
        if (VolumesCross(*hull, *wall) &&
            told.insert(boat->Owner().Name() + wall->Owner().Name()).second)
          found.push_back(boat->Owner().Name() + " crosses " + wall->Owner().Name() + at);
      // A docked boat is recognised by its place: an active boat within 0.001 of the dock's own
      // position. One still gliding in is therefore not yet an obstacle, and the moving boat is
      // never compared with itself.
      for (const DockNode& dock : session.Scene().docks) {
        const engine::Vec3 berth = dock.dock->Owner().GetTransform().Position();
        const BoatConfiguration* other = nullptr;
        for (BoatConfiguration* o : session.Boats())
          if (o != boat && o->Owner().ActiveInHierarchy() &&
              glm::distance(o->GetTransform().Position(), berth) < 1e-3f)
            other = o;
        if (!other) continue;
        auto* box = other->Owner().GetComponent<engine::BoxCollider>();
        if (box && VolumesCross(*hull, *box) &&
            told.insert(boat->Owner().Name() + other->Owner().Name()).second)
          found.push_back(boat->Owner().Name() + " crosses docked " + other->Owner().Name() + " " +
                          dock.dock->Owner().Name() + at);
      }
    }
  };
  // Taps follow the order of the answer, and each boat's move is played out before the next name
  // is tried.
  for (const std::string& name : figures.seeds.front().tapNames) {
    for (int frame = 0; frame < 60 * 30; ++frame) {
      // A tap may not take at once, so it is repeated every frame until the boat moves, for at
      // most 1800 frames, or thirty seconds of game time. The break comes before the next frame is
      // run, so the first frame under way is watched by the loop below.
      session.TapBoat(name);
      auto* config = session.Scene().groups->GetBoatConfigByName(name);
      if (config && config->Owner().GetComponent<BoatBehaviour>()->IsMovingToDestination()) break;
      session.Frame(1.0 / 60);
      watch();
    }
    for (int frame = 0; frame < 60 * 30 && !session.Idle(); ++frame) {
      session.Frame(1.0 / 60);
      watch();
    }
  }
  return found;
}

// The hand-drawn levels, every boat sent in the order of the solver's answer and
// watched at every frame until the board is still again.
TEST(BoatPaths, TheHandDrawnLevelsSailClearOfTheWallsAndTheDockedBoats) {
  engine::LogCapture quiet;
  for (const char* name :
       {"level_002.json", "level_003.json", "level_004.json", "level_005.json"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> crossings =
        Crossings(std::filesystem::path(DOCKSIDE_CONTENT_DIR) / "levels" / name);
    // On failure the whole list is printed, each entry with the moving boat's x, z and y angle
    // when the crossing was first seen.
    EXPECT_TRUE(crossings.empty()) << ::testing::PrintToString(crossings);
  }
}

}  // namespace sailing
