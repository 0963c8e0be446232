/*
 * Checks which element a tap reaches and when a button counts it as a click. Tests place buttons
 * and images on the fixture's canvas, send pointer input through frames, then read click counters
 * or ask whether the pointer is over the UI. A press and its release may come in different frames,
 * and both have to land on the same button. Since input is applied by a frame, each check follows
 * one.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using engine::Vec2;

TEST(UiPress, ATapOnAButtonRunsItsListenersInOrderOnce) {
  test::UiWorld ui;
  int presses = 0;
  engine::UiButton& button = ui.Button("ok", {0.5f, 0.5f}, {0, 0}, {200, 100}, &presses);
  std::vector<int> order;
  // The two keys share an address and differ by number, so one listener can be removed without the
  // other.
  button.onClick.Add(engine::ListenerKey::Of(&order, 1), [&] { order.push_back(1); });
  button.onClick.Add(engine::ListenerKey::Of(&order, 2), [&] { order.push_back(2); });
  // The centre of the view; the button covers x 170 to 370 and y 430 to 530.
  ui.Tap({270, 480});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ui.Tap({10, 10});
  EXPECT_EQ(presses, 1) << "a tap beside it";
  button.onClick.Remove(engine::ListenerKey::Of(&order, 1));
  ui.Tap({270, 480});
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST(UiPress, APressCountsOnlyWhenThePointerComesUpOnTheSameButton) {
  test::UiWorld ui;
  int a = 0, b = 0;
  // Button a covers x 20 to 220 and b covers 320 to 520, both at y 430 to 530, so (300, 900) below
  // is on neither.
  ui.Button("a", {0.5f, 0.5f}, {-150, 0}, {200, 100}, &a);
  ui.Button("b", {0.5f, 0.5f}, {150, 0}, {200, 100}, &b);
  engine::PointerInput& pointer = engine::Pointer(ui.world);
  pointer.QueuePress({120, 480});
  ui.world.Frame(1.0 / 60);
  pointer.QueueRelease({420, 480});  // slid onto the other button
  ui.world.Frame(1.0 / 60);
  EXPECT_EQ(a + b, 0);
  pointer.QueuePress({120, 480});
  ui.world.Frame(1.0 / 60);
  pointer.QueueMove({300, 900});
  ui.world.Frame(1.0 / 60);
  pointer.QueueRelease({121, 481});  // and back before letting go
  ui.world.Frame(1.0 / 60);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(UiPress, ADisabledButtonIgnoresPressesButStillCoversTheBoard) {
  test::UiWorld ui;
  int presses = 0;
  engine::UiButton& button = ui.Button("booster", {0.5f, 1}, {0, -60}, {120, 120}, &presses);
  button.interactable = false;
  button.SetImageColor({0.5f, 0.5f, 0.5f, 1});
  // The button's centre is 60 above the bottom edge, at (270, 900).
  engine::Pointer(ui.world).QueueMove({270, 900});
  ui.Tap({270, 900});
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(engine::IsPointerOverUI(ui.world));
  EXPECT_EQ(button.Image()->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  button.interactable = true;
  ui.Tap({270, 900});
  EXPECT_EQ(presses, 1);
  button.Owner().SetActive(false);
  ui.Tap({270, 900});
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(engine::IsPointerOverUI(ui.world)) << "a hidden button covers nothing";
}

TEST(UiPress, ATapOnAButtonsLabelOrIconPressesTheButton) {
  test::UiWorld ui;
  int presses = 0;
  engine::UiButton& button = ui.Button("retry", {0.5f, 0.5f}, {0, 0}, {300, 100}, &presses);
  engine::UiImage& icon = ui.Image("icon", {0, 0.5f}, {40, 0}, {60, 60}, &button.GetTransform());
  (void)icon;
  // The icon's centre is 40 right of the button's left edge at 120, so it covers x 130 to 190. The
  // icon is hit first and the click passes up to its parent button.
  ui.Tap({140, 480});  // on the icon, at the button's left end
  EXPECT_EQ(presses, 1);
}

TEST(UiPress, ThePointerOverUiTestSeesRaycastTargetsOnly) {
  struct Case {
    bool raycastTarget;
    bool labelOnly;
    bool over;
  };
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, false},
                       Case{true, true, true}}) {
    test::UiWorld ui;
    // Built by hand because the fixture's helper would add an image, and the text case must have
    // only a label.
    engine::GameObject& o = ui.world.CreateObject("title", &ui.canvas->GetTransform());
    o.AddComponent<engine::UiRect>().Place({0.5f, 0}, {0, 50}, {300, 60});
    engine::UiGraphic* g = nullptr;
    if (c.labelOnly) {
      auto& text = o.AddComponent<engine::UiText>();
      EXPECT_FALSE(text.raycastTarget) << "labels let taps through by default";
      g = &text;
    } else {
      g = &o.AddComponent<engine::UiImage>();
    }
    g->raycastTarget = c.raycastTarget;
    engine::Pointer(ui.world).QueueMove({270, 50});
    ui.world.Frame(1.0 / 60);
    EXPECT_EQ(engine::IsPointerOverUI(ui.world), c.over);
    // The element covers y 20 to 80, so this point is off it whatever the case.
    engine::Pointer(ui.world).QueueMove({270, 500});
    ui.world.Frame(1.0 / 60);
    EXPECT_FALSE(engine::IsPointerOverUI(ui.world));
  }
}

TEST(UiPress, TheTopmostElementTakesTheTap) {
  test::UiWorld ui;
  int under = 0;
  ui.Button("under", {0.5f, 0.5f}, {0, 0}, {300, 300}, &under);
  // Added after the button on the same canvas, so it is drawn over it.
  engine::UiImage& backdrop = ui.Image("backdrop", {0, 0}, {0, 0}, {0, 0});
  backdrop.Owner().GetComponent<engine::UiRect>()->Stretch();
  backdrop.color = {0, 0, 0, 0.6f};
  ui.Tap({270, 480});
  EXPECT_EQ(under, 0) << "a popup's backdrop blocks what is behind it";
  // The ray test lists both graphics, topmost first, although the tap went to the first alone.
  const auto hits = engine::Ui(ui.world).RaycastAll({270, 480}, ui.View());
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].graphic, &backdrop);
}

}  // namespace
