/*
 * Sets up a level for drawing in steps that build on each other, from the display through window,
 * renderer and target to the world, and stops at the first fault, returning its text. What was
 * made before a fault stays in the members until destruction, so the accessors may be used only
 * once Open has returned nullopt.
 */
#include "window_level.h"

#include <filesystem>
#include <variant>

#include "app/ad_services.h"
#include "app/services.h"
#include "app/window_scene.h"

namespace bench {

namespace {

constexpr uint64_t kSeed = 7;

}  // namespace

LevelWindow::~LevelWindow() {
  // Members are destroyed after this body, so the target is unbound while it and the window still
  // exist.
  if (target_) platform::OffscreenTarget::BindWindow();
}

std::optional<std::string> LevelWindow::Open(
    const std::function<void(platform::RenderLook&)>& adjust) {
  if (!test::Xvfb::Installed()) return "Xvfb is not installed";
  screen_ = std::make_unique<test::SoftwareDisplay>();
  if (!screen_->Running()) return screen_->Error();
  const std::filesystem::path content = DOCKSIDE_CONTENT_DIR;
  platform::RenderLook look;
  if (auto error = platform::LoadRenderLook(content / "render" / "look.json", look)) return error;
  // Runs after the file is read, so the caller's values win, and before Init receives the look.
  if (adjust) adjust(look);
  platform::WindowConfig config;
  config.width = kWidth;
  config.height = kHeight;
  config.hidden = true;
  if (auto error = window_.Open(config)) return error;
  renderer_ = std::make_unique<platform::Renderer>();
  if (auto error = renderer_->Init(look, content)) return error;
  target_ = std::make_unique<platform::OffscreenTarget>(kWidth, kHeight);
  if (!target_->Complete()) return "no off-screen target";
  // Left bound when Open returns, so later frames land here, not in the hidden window.
  target_->Bind();

  world_ = std::make_unique<engine::World>(kSeed);
  app::InstallServices(*world_, settings_);
  // Takes the address of settings_, which is declared before world_ and so outlives it.
  app::BuildServiceObjects(*world_, content, {}, &settings_);
  app::BuildAdServices(*world_, settings_, content, {true, {}});
  const app::WindowSceneContext context{content, settings_, kSeed,
                                        content / "levels" / "level_005.json"};
  app::WindowSceneResult built = app::BuildFirstLevelScene(*world_, context);
  if (auto* error = std::get_if<std::string>(&built)) return *error;
  keepAlive_ = std::get<app::WindowScene>(built).keepAlive;
  return std::nullopt;
}

}  // namespace bench
