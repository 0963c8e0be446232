// The images play may show are made after the first frame, one a frame, and an image a
// frame already showed is not made again. Real GL under a private Xvfb.

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/world.h"
#include "platform/offscreen_target.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "xvfb.h"

namespace {

TEST(ImagesAhead, EachListedImageIsMadeOnceUnlessAFrameShowedItFirst) {
  if (!test::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup adds it)";
  test::Xvfb xvfb;
  ASSERT_TRUE(xvfb.Running()) << xvfb.Error();
  test::ScopedEnv display("DISPLAY", xvfb.Display().c_str());
  test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  test::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
  platform::Window window;
  platform::WindowConfig config;
  config.width = 270;
  config.height = 480;
  config.hidden = true;
  ASSERT_EQ(window.Open(config), std::nullopt);
  {
    platform::RenderLook look;
    look.imagesAhead = {"emoji_happy", "emoji_love", "emoji_happy", "emoji_sad"};
    platform::Renderer renderer;
    ASSERT_EQ(renderer.Init(look, DOCKSIDE_CONTENT_DIR), std::nullopt);
    platform::OffscreenTarget target(270, 480);
    ASSERT_TRUE(target.Complete());
    target.Bind();

    engine::World world(1);
    engine::GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.GetTransform().SetPosition({0, 0, -5});
    engine::Sprite love{"love", "emoji_love", {}};
    engine::GameObject& bubble = world.CreateObject("bubble");
    bubble.AddComponent<engine::SpriteRenderer>().SetSprite(&love);
    world.Frame(1.0 / 60);
    renderer.Draw(world, 270, 480, {});  // shows emoji_love

    EXPECT_TRUE(renderer.MakeImageAhead());  // emoji_happy
    EXPECT_TRUE(renderer.MakeImageAhead());  // emoji_sad: love was shown, happy is made
    EXPECT_FALSE(renderer.MakeImageAhead());
    EXPECT_FALSE(renderer.MakeImageAhead());
    EXPECT_EQ(renderer.ImagesMadeAhead(), 2u);
  }
  platform::OffscreenTarget::BindWindow();
}

}  // namespace
