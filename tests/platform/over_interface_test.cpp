// An effect marked to show over the interface (the win's fireworks) is drawn over a
// popup's dimmed backdrop; any other effect stays under it, among the world's things.
// Real GL under a private Xvfb.

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/ui_build.h"
#include "engine/world.h"
#include "window_fixture.h"

namespace {

constexpr int kOverW = 270, kOverH = 480;

using OverInterface = test::WindowTest;

TEST_F(OverInterface, AMarkedEffectShowsOverThePopupsDimAndOthersStayUnderIt) {
  ASSERT_TRUE(OpenWindow(kOverW, kOverH));
  ASSERT_TRUE(BindTarget());
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "over the interface" : "among the world's things");
    platform::Renderer renderer;
    ASSERT_TRUE(test::InitRenderer(renderer));
    engine::World world(1);
    test::AddCamera(world);
    // A popup's backdrop: the whole view dimmed, opaque enough to hide what is under it.
    engine::GameObject& canvas = engine::ui::CanvasRoot(world, "Popup", 10);
    engine::ui::Backdrop(world, canvas.GetTransform(), "Dim", {0.05f, 0.05f, 0.1f, 1});
    // Bright particles held where the eye looks: the view's middle.
    engine::GameObject& burst = world.CreateObject("Fireworks");
    auto& particles = burst.AddComponent<engine::ParticleSystem>();
    particles.effect = "burst";
    particles.color = {1, 0.85f, 0.3f, 1};
    particles.startSpeed = 0;
    particles.startSize = 1.5f;
    particles.startLifetime = 100;
    particles.burstCount = 40;
    particles.overInterface = over;
    particles.Play();
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    ASSERT_GT(particles.ParticleCount(), 0);
    renderer.Draw(world, kOverW, kOverH, {});
    const platform::Image picture = renderer.ReadPixels(kOverW, kOverH);
    const uint8_t* middle = picture.At(kOverW / 2, kOverH / 2);
    const uint8_t* corner = picture.At(4, 4);
    if (over) {
      EXPECT_GT(middle[0], corner[0] + 80) << "the fireworks light the dimmed view";
    } else {
      EXPECT_EQ(middle[0], corner[0]) << "the dim hides the world's effects";
    }
  }
}

}  // namespace
