/*
 * Fills an empty world in dependency order, first the services, then the advertising, then the
 * level scene, and turns the scene builder's either-or result into an optional error text.
 */
#include "window_level.h"

#include <variant>

#include "app/ad_services.h"
#include "app/services.h"
#include "app/window_scene.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace bench {

std::optional<std::string> BuildWindowLevel(engine::World& world, engine::Settings& settings,
                                            const std::filesystem::path& content,
                                            const std::filesystem::path& level, uint64_t seed,
                                            std::shared_ptr<void>& keepAlive) {
  app::InstallServices(world, settings);
  app::BuildServiceObjects(world, content, {}, &settings);
  // Window mode with an empty data folder, so no consent file is set. A faulty ad file leaves here
  // as a ContentError, not as the returned text.
  app::BuildAdServices(world, settings, content, {true, {}});
  const app::WindowSceneContext context{content, settings, seed, level};
  app::WindowSceneResult built = app::BuildFirstLevelScene(world, context);
  if (auto* error = std::get_if<std::string>(&built)) return *error;
  keepAlive = std::get<app::WindowScene>(built).keepAlive;
  return std::nullopt;
}

}  // namespace bench
