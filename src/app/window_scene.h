#pragma once
// What the window shows when it opens: a scene builder fills the world before the
// first frame. `play` and `--screenshot` call whichever builder is set; the default
// is the game itself (BuildGameScenes): the start-up scene, then the level the
// stored progress names, reloaded for every next level or retry.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/settings.h"

namespace engine {
class World;
}

namespace app {

struct WindowSceneContext {
  std::filesystem::path contentDir;
  const engine::Settings& settings;
  uint64_t seed = 1;
  // `play --level FILE`: every level is built from this file, and the level scene
  // opens at once.
  std::optional<std::filesystem::path> levelFile;
  // Open the level scene at once, past the start-up screen (a screenshot wants
  // the board in its first frames); without a level file, the first one.
  bool skipStartup = false;
};

struct WindowScene {
  // Whatever the scene's objects point into (loaded content); kept until the world
  // has been destroyed.
  std::shared_ptr<void> keepAlive;
  std::string title;  // for the log line that says what is shown
  // Checked after each frame: a fault that ends the run (the level file named could not
  // be built), or nothing. Unset: none can come.
  std::function<std::optional<std::string>()> fault;
};

// A built scene, or an error text naming the source and the fault.
using WindowSceneResult = std::variant<WindowScene, std::string>;
using WindowSceneBuilder =
    std::function<WindowSceneResult(engine::World& world, const WindowSceneContext& context)>;

const WindowSceneBuilder& CurrentWindowSceneBuilder();
// An empty builder puts the default back.
void SetWindowSceneBuilder(WindowSceneBuilder builder);

// The first level file (*.json, by name) in the folder; none when it holds none.
std::optional<std::filesystem::path> FirstLevelFile(const std::filesystem::path& folder);

// The level scene of the content with a level file started in it, without the game's
// other scenes; the first file of content/levels unless the context names one. Taps on
// boats move them.
WindowSceneResult BuildFirstLevelScene(engine::World& world, const WindowSceneContext& context);

// The game's scenes registered in the world and the first one asked for. An error
// when the content is faulty or has no level file.
WindowSceneResult BuildGameScenes(engine::World& world, const WindowSceneContext& context);

}  // namespace app
