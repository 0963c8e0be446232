#pragma once
// What the window shows when it opens: a scene builder fills the world before the
// first frame. `play` and `--screenshot` call whichever builder is set; the default
// loads the first level file of the content (BuildFirstLevelScene). The level start
// of the game replaces it with SetWindowSceneBuilder before the run begins.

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
  // `play --level FILE`: the level file to show instead of the first one.
  std::optional<std::filesystem::path> levelFile;
};

struct WindowScene {
  // Whatever the scene's objects point into (loaded content); kept until the world
  // has been destroyed.
  std::shared_ptr<void> keepAlive;
  std::string title;  // for the log line that says what is shown
};

// A built scene, or an error text naming the source and the fault.
using WindowSceneResult = std::variant<WindowScene, std::string>;
using WindowSceneBuilder =
    std::function<WindowSceneResult(engine::World& world, const WindowSceneContext& context)>;

const WindowSceneBuilder& CurrentWindowSceneBuilder();
// An empty builder puts the default back.
void SetWindowSceneBuilder(WindowSceneBuilder builder);

// The level scene of the content with a level file started in it; the first file of
// content/levels unless the context names one. Taps on boats move them.
// The first level file (*.json, by name) in the folder; none when it holds none.
std::optional<std::filesystem::path> FirstLevelFile(const std::filesystem::path& folder);

WindowSceneResult BuildFirstLevelScene(engine::World& world, const WindowSceneContext& context);

}  // namespace app
