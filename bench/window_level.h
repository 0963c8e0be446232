#pragma once
// What the renderer's benchmarks draw: level_005 of the content, built as the windowed
// game builds it with the services it asks for, in a hidden 540x960 window under a
// private Xvfb with software OpenGL, drawn off screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/settings.h"
#include "engine/world.h"
#include "platform/offscreen_target.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "xvfb.h"

namespace bench {

class LevelWindow {
 public:
  static constexpr int kWidth = 540, kHeight = 960;

  LevelWindow() = default;
  LevelWindow(const LevelWindow&) = delete;
  LevelWindow& operator=(const LevelWindow&) = delete;
  ~LevelWindow();

  // The display, the window, a renderer with the content's look (changed by `adjust`
  // first, when given), its target bound, and the level built. The fault in words
  // when any of it cannot be had.
  std::optional<std::string> Open(const std::function<void(platform::RenderLook&)>& adjust = {});

  platform::Renderer& renderer() { return *renderer_; }
  engine::World& world() { return *world_; }

 private:
  // In the order they are made, and go in the other.
  std::unique_ptr<test::SoftwareDisplay> screen_;
  platform::Window window_;
  std::unique_ptr<platform::Renderer> renderer_;
  std::unique_ptr<platform::OffscreenTarget> target_;
  engine::Settings settings_;
  std::shared_ptr<void> keepAlive_;  // outlives the world: its objects point into it
  std::unique_ptr<engine::World> world_;
};

}  // namespace bench
