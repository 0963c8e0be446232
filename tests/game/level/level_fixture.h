/*
 * Builds the level scene from the content folder for a test and gives it level files composed in
 * memory. The helper functions return JSON nodes in the shape the loader reads. A test nests them
 * into one root, passes it to Load, which turns the tree into text and starts the level, and then
 * checks the returned faults and the built world. Since each level is started from text, parsing
 * is exercised as well.
 */
#pragma once
// The real level scene, built from the content folder, with level files written
// in the tests as JSON trees.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Boat/Basement/BasementController.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Rail/RailController.h"
#include "Configuration/GroupManager.h"
#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "PrefabFromJsonLoader.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace level {

using engine::Vec3;
using nlohmann::json;
using Strings = std::vector<std::string>;

inline json At(float x, float y, float z) {
  return {{"x", x}, {"y", y}, {"z", z}};
}
inline json Turn(float x, float y, float z, float w) {
  return {{"x", x}, {"y", y}, {"z", z}, {"w", w}};
}
inline const json kIdentity = Turn(0.f, 0.f, 0.f, 1.f);

inline json BoatNode(const std::string& name, const json& position,
                     const std::string& group = "Group_1", int kind = 0,
                     const json& rotation = kIdentity) {
  return {{"Name", name},
          {"Position", position},
          {"Rotation", rotation},
          {"TypeOfBoat", kind},
          {"Group", group}};
}

// The children are taken by value and moved into the node. A braced list of nodes becomes a JSON
// array, because its elements are objects and not name and value pairs.
inline json Container(const std::string& name, const json& position, json children,
                      const std::string& templateName = "Template_1", int min = 1, int max = 4,
                      const json& scale = At(1.f, 1.f, 1.f), const json& rotation = kIdentity) {
  return {{"Name", name},
          {"Position", position},
          {"Rotation", rotation},
          {"Scale", scale},
          {"Components", json::array()},
          {"Children", std::move(children)},
          {"TemplateName", templateName},
          {"Min", min},
          {"Max", max}};
}

// A node for a basement or a rail. The boats it names must stand earlier in the tree, since they
// are looked up while the holder is built.
inline json Holder(const std::string& name, const json& position, const Strings& boats) {
  return {{"Name", name}, {"Position", position}, {"Rotation", kIdentity}, {"BoatName", boats}};
}

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The members depend on their order: the scene is built last, from the world and the assets, and
// is destroyed first.
class LevelFixture : public ::testing::Test {
 protected:
  static constexpr const char* kFile = "levels/test_level.json";

  // Returns the faults found; an empty list means the level was built without one.
  Strings Load(const json& level) { return LoadText(level.dump()); }
  Strings LoadText(const std::string& text) { return StartLevel(scene, LevelText{kFile, text}); }

  GroupManager& Groups() { return *scene.groups; }
  // Null for an unknown name, so a test checks the result before using it where the boat may be
  // absent.
  BoatConfiguration* Boat(const std::string& name) { return Groups().GetBoatConfigByName(name); }
  engine::GameObject* Find(const std::string& name) { return world.Find(name); }

  // Searches the loader's object and everything below it, parents before children; objects
  // elsewhere in the world are not found.
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    Collect(scene.loader->Owner(), out);
    return out;
  }

  engine::LogCapture logs;  // quiet; the tests read faults from the loader
  std::unique_ptr<LevelAssets> assets = LevelAssets::Load(DOCKSIDE_CONTENT_DIR);
  engine::World world{3};  // goes before the assets: its boats listen on their channels
  LevelScene scene = BuildLevelScene(world, *assets);

 private:
  template <class T>
  static void Collect(engine::GameObject& object, std::vector<T*>& out) {
    for (T* t : object.GetComponents<T>()) out.push_back(t);
    for (engine::Transform* child : object.GetTransform().Children()) Collect(child->Owner(), out);
  }
};

}  // namespace level
