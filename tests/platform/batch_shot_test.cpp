// Batched drawing (boxes as one plain draw of their copies, interface quads of one
// texture gathered past what they do not cover) lands the very pixels the plain way
// (instanced boxes, quads in the order added) lands, in fewer draw calls. Real GL
// under a private Xvfb.

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"
#include "window_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kBatchWidth = 270, kBatchHeight = 480;

using BatchedDrawing = test::WindowTest;

TEST_F(BatchedDrawing, LandsThePixelsOfThePlainWayInFewerDraws) {
  ASSERT_TRUE(Open(kBatchWidth, kBatchHeight));
  engine::World world(1);
  test::AddCamera(world);
  // Boxes that cross and hide one another, turned both ways (and one mirrored, which
  // shows its outside the other way round), and a ball among them.
  std::vector<engine::Material> colours;
  for (int i = 0; i < 12; ++i)
    colours.push_back({"c" + std::to_string(i), {0.1f + 0.07f * i, 0.8f - 0.05f * i, 0.4f, 1}});
  for (int i = 0; i < 12; ++i)
    test::AddMesh(world, "box", engine::MeshShape::Box,
                  {-3.f + 0.55f * i, 0.1f * (i % 3), 0.4f * (i % 4) - 0.6f},
                  {1.1f, 0.6f + 0.1f * (i % 5), i == 5 ? -0.9f : 0.9f}, colours[i])
        .GetTransform()
        .SetRotation(engine::EulerToQuat({7.f * i, 23.f * i, 3.f * i}));
  test::AddMesh(world, "ball", engine::MeshShape::Sphere, {0.3f, 0.4f, 0}, {1.2f, 1.2f, 1.2f},
                colours[3]);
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

  platform::RenderStats plainStats, batchedStats;
  const platform::Image plain = Picture(world, test::WithShortcuts(false), &plainStats);
  const platform::Image batched = Picture(world, test::WithShortcuts(true), &batchedStats);
  size_t differ = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i) differ += plain.pixels[i] != batched.pixels[i];
  EXPECT_EQ(differ, 0u) << "channels that differ";
  EXPECT_EQ(batchedStats.meshes, plainStats.meshes);
  // Plain: 12 boxes in two windings, the ball, then panel, label, panel, label, panel,
  // label, panel. Batched: the same mesh runs; panels, labels, the panel over.
  EXPECT_LT(batchedStats.drawCalls, plainStats.drawCalls);
  EXPECT_EQ(plainStats.drawCalls - batchedStats.drawCalls, 4);
}

}  // namespace
