// The images play may show are made after the first frame, one a frame, and an image a
// frame already showed is not made again. Real GL under a private Xvfb.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/world.h"
#include "platform/generated_images.h"
#include "platform/texture_cache.h"
#include "window_fixture.h"

namespace {

struct ImagesAhead : test::WindowTest {
  void SetUp() override {
    test::WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenWindow(270, 480));
  }
};

// The images a frame asks for are drawn together, on threads of their own, and each
// texture holds its own image, byte for byte.
TEST_F(ImagesAhead, ImagesAskedForTogetherAreEachTheirOwnPicture) {
  platform::TextureCache cache(DOCKSIDE_CONTENT_DIR "/images");
  const char* names[] = {"emoji_happy", "crown", "belt", "white"};
  std::vector<GLuint> ids;
  for (const char* name : names) ids.push_back(cache.Get(name));
  EXPECT_EQ(cache.Get("crown"), ids[1]) << "asked twice, one texture";
  cache.MakePending();
  for (size_t i = 0; i < ids.size(); ++i) {
    const platform::Image expected = *platform::GenerateImage(names[i]);
    std::vector<uint8_t> pixels(expected.pixels.size());
    glBindTexture(GL_TEXTURE_2D, ids[i]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels, expected.pixels) << names[i];
  }
}

TEST_F(ImagesAhead, EachListedImageIsMadeOnceUnlessAFrameShowedItFirst) {
  platform::RenderLook look;
  look.imagesAhead = {"emoji_happy", "emoji_love", "emoji_happy", "emoji_sad"};
  ASSERT_TRUE(StartRenderer(look));
  platform::Renderer& renderer = this->renderer();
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

}  // namespace
