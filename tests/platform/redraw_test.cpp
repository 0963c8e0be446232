// A window shows its last frame again while nothing in view changed: the renderer
// draws only when something moved by the look's redrawFromPixels or more, or changed
// its colour, or the window lost what it showed. Real GL under a private Xvfb.

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/world.h"
#include "window_fixture.h"

namespace {

using engine::Vec3;

using Redraw = test::WindowTest;

TEST_F(Redraw, OnlyAVisibleChangeDrawsAgain) {
  ASSERT_TRUE(Open(270, 480));  // the default look: redrawFromPixels 0.5
  platform::Renderer& renderer = this->renderer();
  engine::World world(1);
  engine::Material red{"red", {0.9f, 0.15f, 0.1f, 1}};
  test::AddCamera(world);
  engine::GameObject& box = world.CreateObject("box");
  auto& mesh = box.AddComponent<engine::MeshRenderer>();
  mesh.SetMaterial(&red);
  world.Frame(1.0 / 60);
  const platform::RenderOptions options;
  auto draws = [&] {
    world.Frame(1.0 / 60);
    return renderer.DrawIfChanged(world, 270, 480, options);
  };

  EXPECT_TRUE(draws()) << "the first frame";
  EXPECT_FALSE(draws()) << "nothing changed";
  box.GetTransform().SetPosition({0.0005f, 0, 0});  // a hundredth of a pixel
  EXPECT_FALSE(draws()) << "a move far under half a pixel";
  box.GetTransform().SetPosition({0.3f, 0, 0});
  EXPECT_TRUE(draws()) << "a move of several pixels";
  EXPECT_FALSE(draws());
  // Small moves add up against the frame last drawn, not the frame before.
  bool drew = false;
  for (int i = 1; i <= 200 && !drew; ++i) {
    box.GetTransform().SetPosition({0.3f + 0.0005f * static_cast<float>(i), 0, 0});
    drew = draws();
  }
  EXPECT_TRUE(drew) << "creeping moves are drawn once they add up";
  red.color.g = 0.2f;
  EXPECT_TRUE(draws()) << "a colour change";
  EXPECT_FALSE(draws());
  renderer.Invalidate();
  EXPECT_TRUE(draws()) << "a window that lost its picture";
  box.SetActive(false);
  EXPECT_TRUE(draws()) << "a mesh that went away";
  EXPECT_FALSE(draws());
}

// A frame whose only changes are idle loops (a belt's slide, a box the belt carries)
// waits for the loop's next idle frame, and one whose idle loops lag by under a pixel
// for the slower pace; any other change is drawn at once.
TEST_F(Redraw, IdleLoopsAloneWaitForTheirFrame) {
  ASSERT_TRUE(Open(270, 480));
  platform::Renderer& renderer = this->renderer();
  engine::World world(1);
  engine::Material belt{"belt", {1, 1, 1, 1}, "belt"};
  engine::Material red{"red", {0.9f, 0.15f, 0.1f, 1}};
  test::AddCamera(world);
  engine::GameObject& strip = world.CreateObject("belt");
  auto& stripMesh = strip.AddComponent<engine::MeshRenderer>();
  stripMesh.SetMaterial(&belt);
  stripMesh.size = {6, 0.1f, 1};
  engine::GameObject& box = world.CreateObject("box");
  box.AddComponent<engine::MeshRenderer>().SetMaterial(&red);
  box.GetTransform().SetPosition({0, 0, 2});
  engine::GameObject& rider = world.CreateObject("rider");
  rider.AddComponent<engine::MeshRenderer>().SetMaterial(&red);
  engine::Transform& riding = rider.GetTransform();
  riding.SetPosition({0, 0, -2});
  riding.MarkCarriedByLoop();
  world.Frame(1.0 / 60);
  const platform::RenderOptions options;
  auto draws = [&](bool idleDue, bool slowDue = true) {
    world.Frame(1.0 / 60);
    return renderer.DrawIfChanged(world, 270, 480, options, idleDue, slowDue);
  };

  EXPECT_TRUE(draws(false)) << "the first frame";
  belt.mainTextureOffset.x += 0.2f;
  EXPECT_FALSE(draws(false)) << "a slide before its idle frame";
  EXPECT_FALSE(draws(false)) << "still waiting";
  EXPECT_TRUE(draws(true)) << "the slide on its idle frame";
  EXPECT_FALSE(draws(true)) << "nothing changed since";
  belt.mainTextureOffset.x += 0.2f;
  box.GetTransform().SetPosition({0.5f, 0, 2});
  EXPECT_TRUE(draws(false)) << "a move with the slide";
  red.color.g = 0.4f;
  EXPECT_TRUE(draws(false)) << "a colour change";

  riding.SetPosition({0.3f, 0, -2});  // several pixels
  riding.MarkCarriedByLoop();
  EXPECT_FALSE(draws(false)) << "carried along before its idle frame";
  EXPECT_TRUE(draws(true, false)) << "carried along on its idle frame";
  riding.SetPosition({0.6f, 0, -2});
  EXPECT_TRUE(draws(false)) << "a move of its own, even where the loop carried it before";
  riding.SetPosition({0.9f, 0, -2});
  riding.MarkCarriedByLoop();
  EXPECT_TRUE(draws(false)) << "the loop began carrying it";
  riding.SetPosition({0.92f, 0, -2});  // over half a pixel, under one
  riding.MarkCarriedByLoop();
  EXPECT_FALSE(draws(true, false)) << "a lag under a pixel waits for the slow pace";
  EXPECT_TRUE(draws(true, true));
}

}  // namespace
