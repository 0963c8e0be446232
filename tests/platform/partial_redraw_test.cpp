// A frame that changed in a small part of the view is drawn again only there, and the
// picture is the one a whole redraw of the same board gives, pixel for pixel: into a
// framebuffer that keeps its picture, into the renderer's own kept picture, and into a
// window shown by copying parts of its back buffer. Real GL under a private Xvfb.

#include <gtest/gtest.h>

#include <functional>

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

constexpr int kW = 270, kH = 480;

int DifferingPixels(const platform::Image& a, const platform::Image& b) {
  int differ = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4)
    differ += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
              a.pixels[i + 2] != b.pixels[i + 2];
  return differ;
}

int Area(std::span<const platform::PixelRect> rects) {
  int area = 0;
  for (const platform::PixelRect& r : rects) area += r.width * r.height;
  return area;
}

// A floor, a textured belt, two boxes and a ball on it, and an interface bar.
struct Board {
  engine::World world{1};
  engine::Material grey{"grey", {0.6f, 0.6f, 0.62f, 1}};
  engine::Material red{"red", {0.9f, 0.15f, 0.1f, 1}};
  engine::Material blue{"blue", {0.1f, 0.3f, 0.9f, 1}};
  engine::Material belt{"belt", {1, 1, 1, 1}, "belt"};
  engine::GameObject* camera;
  engine::GameObject* mover;
  engine::GameObject* creeper;
  engine::UiImage* bar;

  engine::GameObject& Mesh(const char* name, engine::MeshShape shape, Vec3 at, Vec3 size,
                           engine::Material& material) {
    return test::AddMesh(world, name, shape, at, size, material).Owner();
  }

  Board() {
    camera = &test::AddCamera(world);
    Mesh("floor", engine::MeshShape::Box, {0, -0.6f, 0}, {12, 0.2f, 12}, grey);
    belt.mainTextureScale = {4, 1};
    Mesh("belt", engine::MeshShape::Box, {0, -0.4f, 2.5f}, {5, 0.2f, 0.8f}, belt);
    mover = &Mesh("mover", engine::MeshShape::Box, {-2, 0, -1}, {1, 1, 1}, red);
    creeper = &Mesh("creeper", engine::MeshShape::Sphere, {2, 0, -1}, {1, 1, 1}, blue);
    Mesh("still", engine::MeshShape::Box, {0, 0, -3}, {1, 1, 1}, blue);
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::UiCanvas>();
    engine::GameObject& top = world.CreateObject("bar", &canvas.GetTransform());
    top.AddComponent<engine::UiRect>().Place({0.5f, 1}, {0, -40}, {300, 60});
    bar = &top.AddComponent<engine::UiImage>();
    bar->color = {0.05f, 0.05f, 0.08f, 1};
    world.Frame(1.0 / 60);
  }
  void Move(engine::GameObject& o, Vec3 by) {
    o.GetTransform().SetPosition(o.GetTransform().Position() + by);
  }
};

struct Change {
  const char* what;
  std::function<void(Board&)> change;
  bool partial;
  // Puts the board as the picture should show it (a creep under half a pixel is not drawn).
  std::function<void(Board&)> shown;
};

const Change kChanges[] = {
    {"a box moved a few pixels",
     [](Board& b) {
       b.Move(*b.mover, {0.3f, 0, 0});
     },
     true,
     {}},
    {"a texture slid along its mesh",
     [](Board& b) { b.belt.mainTextureOffset.x += 0.05f; },
     true,
     {}},
    {"an interface colour changed",
     [](Board& b) {
       b.bar->color = {0.5f, 0.1f, 0.1f, 1};
     },
     true,
     {}},
    {"a box moved while a ball crept under half a pixel",
     [](Board& b) {
       b.Move(*b.mover, {0, 0, 0.3f});
       b.Move(*b.creeper, {0.002f, 0, 0});
     },
     true,
     [](Board& b) {
       b.Move(*b.creeper, {-0.002f, 0, 0});
     }},
    {"the eye moved",
     [](Board& b) {
       b.Move(*b.camera, {0.2f, 0, 0});
     },
     false,
     {}},
    {"most of the view changed colour", [](Board& b) { b.grey.color.g = 0.7f; }, false, {}},
};

class PartialRedraw : public test::WindowTest {
 protected:
  // Each change in turn: drawn in part or whole as expected, and the same as a whole
  // redraw by a second renderer into what `bindWhole` binds (of the same pixel format:
  // a window's rounds a few values apart from a framebuffer's). `bind` binds what
  // `renderer` draws into, `present` shows a frame drawn.
  void Play(platform::Renderer& renderer, const std::function<void()>& bind,
            const std::function<void()>& present, const std::function<void()>& bindWhole) {
    platform::Renderer reference;
    ASSERT_TRUE(test::InitRenderer(reference));
    Board board;
    bind();
    ASSERT_TRUE(renderer.DrawIfChanged(board.world, kW, kH, {}));
    present();
    for (const Change& c : kChanges) {
      SCOPED_TRACE(c.what);
      c.change(board);
      board.world.Frame(1.0 / 60);
      bind();
      ASSERT_TRUE(renderer.DrawIfChanged(board.world, kW, kH, {}));
      present();
      const int area = Area(renderer.DrawnRects());
      if (c.partial) {
        EXPECT_LT(area, kW * kH / 4);
        EXPECT_GT(area, 0);
      } else {
        EXPECT_EQ(area, kW * kH);
      }
      const int drawCalls = renderer.Stats().drawCalls;
      bind();
      const platform::Image picture = renderer.ReadPixels(kW, kH);
      if (c.shown) c.shown(board);
      bindWhole();
      reference.Draw(board.world, kW, kH, {});
      EXPECT_EQ(DifferingPixels(picture, reference.ReadPixels(kW, kH)), 0);
      // The draws that miss the part drawn are not made.
      if (c.partial) {
        EXPECT_LT(drawCalls, reference.Stats().drawCalls);
      }
      if (c.shown) board.world.Frame(1.0 / 60);
    }
    platform::OffscreenTarget::BindWindow();
  }
};

TEST_F(PartialRedraw, DrawsOnlyWhatChangedAndShowsWhatAWholeRedrawShows) {
  ASSERT_TRUE(OpenWindow(kW, kH));
  for (const bool keeps : {false, true}) {
    SCOPED_TRACE(keeps ? "into a framebuffer that keeps its picture" : "into a kept picture");
    platform::Renderer renderer;
    ASSERT_TRUE(test::InitRenderer(renderer));
    renderer.SetTargetKeepsPicture(keeps);
    platform::OffscreenTarget screen(kW, kH);
    ASSERT_TRUE(screen.Complete());
    platform::OffscreenTarget whole(kW, kH);
    ASSERT_TRUE(whole.Complete());
    Play(
        renderer, [&] { screen.Bind(); }, [] {}, [&] { whole.Bind(); });
  }
}

TEST_F(PartialRedraw, AWindowShownInPartsKeepsItsPicture) {
  ASSERT_TRUE(OpenWindow(kW, kH, /*hidden=*/false));
  platform::Window& window = this->window();
  if (!window.KeepsPicture()) GTEST_SKIP() << "the GL driver cannot copy parts of a window";
  int w = 0, h = 0;
  window.DrawableSize(w, h);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  platform::Renderer renderer;
  ASSERT_TRUE(test::InitRenderer(renderer));
  renderer.SetTargetKeepsPicture(true);
  // The whole redraw goes to the window's back buffer too, over the picture just read
  // from it: the same picture, when all is well.
  Play(
      renderer, [] { platform::OffscreenTarget::BindWindow(); },
      [&] { window.Present(renderer.DrawnRects()); },
      [] { platform::OffscreenTarget::BindWindow(); });
}

}  // namespace
