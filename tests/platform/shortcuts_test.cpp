// The renderer's shortcuts (a plane filling the view drawn as the clear colour with
// what lies below it clipped away, cheaper quad programs, quads that show nothing and
// meshes behind opaque interface left out) draw the picture the plain way draws,
// with less work. Real GL under a private Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"
#include "window_fixture.h"

namespace {

using engine::Vec3;

constexpr int kWidth = 270, kHeight = 480;

using test::AddMesh;

engine::GameObject& Panel(engine::World& world, engine::Transform& canvas, const char* name,
                          engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size,
                          engine::Color color, float radius) {
  engine::GameObject& o = world.CreateObject(name, &canvas);
  o.AddComponent<engine::UiRect>().Place(anchor, at, size);
  auto& image = o.AddComponent<engine::UiImage>();
  image.color = color;
  image.cornerRadius = radius;
  return o;
}

using DrawShortcuts = test::WindowTest;

TEST_F(DrawShortcuts, DrawThePictureThePlainWayDrawsWithLessWork) {
  ASSERT_TRUE(Open(kWidth, kHeight));
  engine::World world(1);
  const engine::Material water{"water", {0.16f, 0.5f, 0.72f, 1}};
  const engine::Material red{"red", {0.9f, 0.15f, 0.1f, 1}};
  const engine::Material grey{"grey", {0.5f, 0.5f, 0.55f, 1}};
  test::AddCamera(world);
  AddMesh(world, "water", engine::MeshShape::Plane, {0, 0, 0}, {80, 1, 80}, water);
  // Half under the water, tilted so the waterline crosses its faces.
  AddMesh(world, "hull", engine::MeshShape::Box, {-1.5f, 0, 0}, {2, 1.2f, 1.5f}, red)
      .GetTransform()
      .SetRotation(engine::EulerToQuat({12, 35, 16}));
  AddMesh(world, "ball", engine::MeshShape::Sphere, {1.5f, 0.2f, 0.5f}, {1.4f, 1.4f, 1.4f}, grey);
  // Under the bar along the bottom of the view.
  AddMesh(world, "hidden", engine::MeshShape::Box, {0, 0.3f, -5.4f}, {1, 0.6f, 0.4f}, red);
  engine::GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::UiCanvas>();
  engine::Transform& ui = canvas.GetTransform();
  Panel(world, ui, "bar", {0.5f, 1}, {0, -90}, {540, 180}, {0.08f, 0.1f, 0.16f, 1}, 0);
  Panel(world, ui, "panel", {0.5f, 0}, {0, 120}, {400, 120}, {1, 1, 1, 0.7f}, 30);
  // Shown over the ball while it fades in: nothing yet.
  Panel(world, ui, "faded", {0.5f, 0.5f}, {120, 0}, {200, 200}, {0, 0, 0, 0}, 0);
  engine::GameObject& label = world.CreateObject("label", &ui);
  label.AddComponent<engine::UiRect>().Place({0.5f, 0}, {0, 120}, {400, 120});
  auto& text = label.AddComponent<engine::UiText>();
  text.text = "Dockside";
  text.fontSize = 56;
  text.color = {1, 1, 1, 1};
  world.Frame(1.0 / 60);

  platform::RenderStats plainStats, cheapStats;
  const platform::Image plain = Picture(world, test::WithShortcuts(false), &plainStats);
  const platform::Image cheap = Picture(world, test::WithShortcuts(true), &cheapStats);

  int differ = 0, largest = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i) {
    const int d = std::abs(static_cast<int>(plain.pixels[i]) - static_cast<int>(cheap.pixels[i]));
    largest = std::max(largest, d);
    if (d > 2) ++differ;
  }
  // The waterline is decided by a clip plane instead of the depth test: a few of its
  // pixels may fall the other way.
  EXPECT_LE(differ, 12) << "channels that differ by more than 2 (largest " << largest << ")";
  EXPECT_EQ(cheapStats.meshes, plainStats.meshes - 2) << "the water and the hidden box";
  EXPECT_EQ(cheapStats.quads, plainStats.quads - 1) << "the faded panel";
}

}  // namespace
