/*
 * Checks where the UI layout puts elements, which ones it leaves out and in what order it lists
 * them, and separately how a slider limits its value. The layout tests build elements through the
 * fixture, change their rects, scales or canvases, then take a layout and look up placements by
 * graphic. Positions come out in view units with y growing downwards. A layout is a snapshot, so
 * it is taken after the changes it should show.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using engine::Vec2;

TEST(UiLayout, AnchorsPivotsAndSizesPlaceElementsInCanvasUnits) {
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 min, extent;
  };
  // The expected corner is the anchor point plus the position, less the pivot's share of the size.
  // For the bottom-centre case the pivot lands on (270, 930), so min is (270 - 100, 930 - 80) =
  // (170, 850). For the stretched case the size is added to the anchors' span: 540 - 40 = 500
  // wide, and half of that left of 270 gives 20.
  const Case cases[] = {
      // Pinned at the centre.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455}, {100, 50}},
      // Pinned at the top-left corner by its own top-left corner, moved in.
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {100, 50}},
      // Bottom-centre by its bottom edge: y grows downwards.
      {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {200, 80}, {170, 850}, {200, 80}},
      // Stretched across, inset by 20 on each side, 60 high at the top.
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 60}, {20, 0}, {500, 60}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so the layout holds just this one element.
    test::UiWorld ui;
    engine::UiImage& image = ui.Image("e", {0, 0}, {0, 0}, {0, 0});
    auto* rect = image.Owner().GetComponent<engine::UiRect>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->anchoredPosition = c.position;
    rect->sizeDelta = c.size;
    const auto placed = ui.Layout();
    const engine::UiPlacement* p = test::Find(placed, &image);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->min.x, c.min.x, 1e-3f);
    EXPECT_NEAR(p->min.y, c.min.y, 1e-3f);
    EXPECT_NEAR(p->size.x, c.extent.x, 1e-3f);
    EXPECT_NEAR(p->size.y, c.extent.y, 1e-3f);
  }
}

TEST(UiLayout, TheCanvasFitsItsReferenceSizeAndAlwaysCoversTheWholeView) {
  struct Case {
    Vec2 view;
    // The smaller of width / 540 and height / 960. For 1920 x 960 these are about 3.56 and 1, so
    // the scale is 1; for 270 x 960 they are 0.5 and 1, so it is 0.5.
    float scale;
  };
  // Twice the phone, a wide desktop window, and a narrow one.
  for (const Case& c : {Case{{1080, 1920}, 2}, Case{{1920, 960}, 1}, Case{{270, 960}, 0.5f}}) {
    test::UiWorld ui(c.view);
    engine::UiImage& backdrop = ui.Image("backdrop", {0, 0}, {0, 0}, {0, 0});
    // Must fill the real view even where its shape differs from the reference size, as in the wide
    // window.
    backdrop.Owner().GetComponent<engine::UiRect>()->Stretch();
    engine::UiImage& button = ui.Image("button", {0.5f, 1}, {0, -100}, {200, 100});
    const auto placed = ui.Layout();
    const engine::UiPlacement* b = test::Find(placed, &backdrop);
    const engine::UiPlacement* p = test::Find(placed, &button);
    ASSERT_TRUE(b && p);
    EXPECT_EQ(b->min, Vec2(0, 0));
    EXPECT_NEAR(b->size.x, c.view.x, 1e-2f);
    EXPECT_NEAR(b->size.y, c.view.y, 1e-2f);
    EXPECT_NEAR(p->size.x, 200 * c.scale, 1e-3f);
    EXPECT_NEAR(p->min.x + p->size.x / 2, c.view.x / 2, 1e-2f) << "stays centred";
    // The offset from the bottom edge scales too: at scale 2 the centre is at 1920 - 200 = 1720.
    EXPECT_NEAR(p->min.y + p->size.y / 2, c.view.y - 100 * c.scale, 1e-2f);
  }
}

TEST(UiLayout, ALocalScaleShrinksAnElementAndItsChildrenAboutItsPivot) {
  test::UiWorld ui;
  engine::UiImage& panel = ui.Image("panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  engine::UiImage& child = ui.Image("child", {0, 0}, {0, 0}, {100, 100}, &panel.GetTransform());
  // Place leaves the pivot at the centre, which would put the child's middle on the panel's corner
  // instead of its own corner.
  child.Owner().GetComponent<engine::UiRect>()->pivot = {0, 0};
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  const auto placed = ui.Layout();
  const engine::UiPlacement* p = test::Find(placed, &panel);
  const engine::UiPlacement* c = test::Find(placed, &child);
  ASSERT_TRUE(p && c);
  EXPECT_EQ(p->min, Vec2(170, 430));  // 200 x 100 around the centre (270, 480)
  EXPECT_EQ(p->size, Vec2(200, 100));
  EXPECT_EQ(c->min, p->min) << "the child sits at the panel's top-left corner";
  EXPECT_EQ(c->size, Vec2(50, 50));
  EXPECT_EQ(c->scale, Vec2(0.5f, 0.5f));
}

TEST(UiLayout, HiddenObjectsAndDisabledGraphicsAreLeftOutAndParentsDrawFirst) {
  test::UiWorld ui;
  engine::UiImage& panel = ui.Image("panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
  engine::UiImage& inner = ui.Image("inner", {0.5f, 0.5f}, {0, 0}, {10, 10}, &panel.GetTransform());
  engine::UiImage& later = ui.Image("later", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto order = ui.Layout();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].graphic, &panel);
  EXPECT_EQ(order[1].graphic, &inner);
  EXPECT_EQ(order[2].graphic, &later);
  // Hiding the panel's object takes its child `inner` out as well, while `later` stays active and
  // loses only its graphic.
  panel.Owner().SetActive(false);
  later.SetEnabled(false);
  EXPECT_TRUE(ui.Layout().empty());
}

TEST(UiLayout, CanvasesDrawBySortOrder) {
  test::UiWorld ui;
  engine::UiImage& low = ui.Image("low", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& overlay = ui.world.CreateObject("Overlay").AddComponent<engine::UiCanvas>();
  overlay.sortOrder = 5;
  engine::UiImage& high = ui.Image("high", {0.5f, 0.5f}, {0, 0}, {10, 10}, &overlay.GetTransform());
  // The older canvas gets the higher order, so the expected result differs from creation order.
  ui.canvas->sortOrder = 10;
  auto order = ui.Layout();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].graphic, &high);
  EXPECT_EQ(order[1].graphic, &low);
}

TEST(UiSlider, ValuesStayWithinTheLimitsAndChangesAreReported) {
  engine::World world;
  auto& slider = world.CreateObject("s").AddComponent<engine::UiSlider>();
  std::vector<float> seen;
  slider.onValueChanged.Add(engine::ListenerKey::Of(&seen, 0), [&](float v) { seen.push_back(v); });
  slider.SetValue(0.25f);
  // Setting the same value again reports nothing. Next, 7 is cut to the default upper limit 1 and
  // -1 to the lower limit 0, so four calls give three reports.
  slider.SetValue(0.25f);
  slider.SetValue(7);
  slider.SetValue(-1);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));
  slider.minValue = 10;
  slider.maxValue = 20;
  // With limits 10 and 20 the normalized value is (15 - 10) / (20 - 10) = 0.5.
  slider.SetValue(15);
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.5f);
}

}  // namespace
