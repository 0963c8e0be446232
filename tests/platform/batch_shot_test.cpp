// Batched drawing (boxes as one plain draw of their copies, interface quads of one
// texture gathered past what they do not cover) lands the very pixels the plain way
// (instanced boxes, quads in the order added) lands, in fewer draw calls. Real GL
// under a private Xvfb.

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"
#include "platform/offscreen_target.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "xvfb.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kBatchWidth = 270, kBatchHeight = 480;

TEST(BatchedDrawing, LandsThePixelsOfThePlainWayInFewerDraws) {
  if (!test::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup adds it)";
  test::SoftwareDisplay screen;
  ASSERT_TRUE(screen.Running()) << screen.Error();
  platform::Window window;
  platform::WindowConfig config;
  config.width = kBatchWidth;
  config.height = kBatchHeight;
  config.hidden = true;
  ASSERT_EQ(window.Open(config), std::nullopt);
  {
    platform::RenderLook look;
    platform::Renderer renderer;
    ASSERT_EQ(renderer.Init(look, DOCKSIDE_CONTENT_DIR), std::nullopt);
    platform::OffscreenTarget target(kBatchWidth, kBatchHeight);
    ASSERT_TRUE(target.Complete());
    target.Bind();

    engine::World world(1);
    engine::GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().SetFieldOfView(50);
    camera.GetTransform().SetPosition({0, 9, -9});
    camera.GetTransform().LookAt({0, 0, 0});
    // Boxes that cross and hide one another, turned both ways (and one mirrored, which
    // shows its outside the other way round), and a ball among them.
    std::vector<engine::Material> colours;
    for (int i = 0; i < 12; ++i)
      colours.push_back({"c" + std::to_string(i), {0.1f + 0.07f * i, 0.8f - 0.05f * i, 0.4f, 1}});
    for (int i = 0; i < 12; ++i) {
      engine::GameObject& o = world.CreateObject("box");
      o.GetTransform().SetPosition({-3.f + 0.55f * i, 0.1f * (i % 3), 0.4f * (i % 4) - 0.6f});
      o.GetTransform().SetRotation(engine::EulerToQuat({7.f * i, 23.f * i, 3.f * i}));
      auto& mesh = o.AddComponent<engine::MeshRenderer>();
      mesh.shape = engine::MeshShape::Box;
      mesh.size = {1.1f, 0.6f + 0.1f * (i % 5), i == 5 ? -0.9f : 0.9f};
      mesh.SetMaterial(&colours[i]);
    }
    engine::GameObject& ball = world.CreateObject("ball");
    ball.GetTransform().SetPosition({0.3f, 0.4f, 0});
    auto& round = ball.AddComponent<engine::MeshRenderer>();
    round.shape = engine::MeshShape::Sphere;
    round.size = {1.2f, 1.2f, 1.2f};
    round.SetMaterial(&colours[3]);
    // Buttons: a rounded panel and a label over it, three times side by side, and one
    // panel laid over the first label.
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::UiCanvas>();
    engine::Transform& ui = canvas.GetTransform();
    auto place = [&](const char* name, Vec2 at, Vec2 size) -> engine::GameObject& {
      engine::GameObject& o = world.CreateObject(name, &ui);
      o.AddComponent<engine::UiRect>().Place({0.5f, 1}, at, size);
      return o;
    };
    for (int i = 0; i < 3; ++i) {
      const Vec2 at(-180.f + 180 * i, -100);
      auto& panel = place("button", at, {160, 80}).AddComponent<engine::UiImage>();
      panel.color = {0.2f + 0.3f * i, 0.5f, 0.9f, 0.9f};
      panel.cornerRadius = 20;
      auto& label = place("label", at, {160, 80}).AddComponent<engine::UiText>();
      label.text = "Go " + std::to_string(i);
      label.fontSize = 40;
      label.color = {1, 1, 1, 1};
    }
    place("over", {-180, -100}, {60, 30}).AddComponent<engine::UiImage>().color = {1, 0, 0, 0.5f};
    world.Frame(1.0 / 60);

    auto draw = [&](bool shortcuts, platform::RenderStats& stats) {
      platform::RenderOptions options;
      options.shortcuts = shortcuts;
      renderer.Draw(world, kBatchWidth, kBatchHeight, options);
      stats = renderer.Stats();
      return renderer.ReadPixels(kBatchWidth, kBatchHeight);
    };
    platform::RenderStats plainStats, batchedStats;
    const platform::Image plain = draw(false, plainStats);
    const platform::Image batched = draw(true, batchedStats);
    size_t differ = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) differ += plain.pixels[i] != batched.pixels[i];
    EXPECT_EQ(differ, 0u) << "channels that differ";
    EXPECT_EQ(batchedStats.meshes, plainStats.meshes);
    // Plain: 12 boxes in two windings, the ball, then panel, label, panel, label, panel,
    // label, panel. Batched: the same mesh runs; panels, labels, the panel over.
    EXPECT_LT(batchedStats.drawCalls, plainStats.drawCalls);
    EXPECT_EQ(plainStats.drawCalls - batchedStats.drawCalls, 4);
    platform::OffscreenTarget::BindWindow();
  }
}

}  // namespace
