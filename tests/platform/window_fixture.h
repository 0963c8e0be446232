#pragma once
// The real renderer in a small hidden window under a private Xvfb with software GL:
// the window, a renderer ready to draw, an off-screen target of the window's size
// bound for it, and the eye most pictures are taken from.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/world.h"
#include "platform/image.h"
#include "platform/offscreen_target.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "xvfb.h"

namespace test {

// A renderer made ready with `look` and the game's content; a failure of the test
// (naming the fault) and false when it is not.
bool InitRenderer(platform::Renderer& renderer, const platform::RenderLook& look = {});

// An object named `name` at `at` showing `shape` of `size` in `material`.
engine::MeshRenderer& AddMesh(engine::World& world, const char* name, engine::MeshShape shape,
                              engine::Vec3 at, engine::Vec3 size, const engine::Material& material);

// The "Main Camera" looking down at the board's middle from above and behind.
engine::GameObject& AddCamera(engine::World& world);

// Render options with the renderer's shortcuts on or off.
platform::RenderOptions WithShortcuts(bool shortcuts);

// Skips the test where Xvfb is missing; fails it where the display does not start.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The window alone, `width` by `height`; false (and a failure) when it does not open.
  bool OpenWindow(int width, int height, bool hidden = true);
  // renderer() made with `look`, and an off-screen target of the window's size bound
  // for it.
  bool StartRenderer(const platform::RenderLook& look = {});
  // The hidden window and StartRenderer.
  bool Open(int width, int height, const platform::RenderLook& look = {});
  // An off-screen target of the window's size, bound.
  bool BindTarget();

  // `world` drawn whole with `options` into what is bound, and read back; `stats`, when
  // given, takes the draw's figures.
  platform::Image Picture(engine::World& world, const platform::RenderOptions& options = {},
                          platform::RenderStats* stats = nullptr);

  platform::Window& window() { return window_; }
  platform::Renderer& renderer() { return *renderer_; }

 private:
  SoftwareDisplay screen_;
  platform::Window window_;
  std::unique_ptr<platform::OffscreenTarget> target_;
  std::unique_ptr<platform::Renderer> renderer_;
  int width_ = 0, height_ = 0;
};

}  // namespace test
