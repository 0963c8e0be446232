// A scenario's press of a button by a name that several buttons bear: both kinds of
// sim run press the one a player's finger would reach, the topmost of those shown.

#include "app/sim/button_press.h"

#include <gtest/gtest.h>

#include <array>

#include "app/sim/timeline.h"
#include "engine/log.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_fixture.h"

namespace {

TEST(ButtonPress, OfButtonsSharingANameTheTopmostShownIsPressed) {
  struct Case {
    std::array<bool, 3> shown;
    bool topInteractable;
    app::ButtonPress result;
    int pressed;  // which button ran, or -1
  };
  // Button 1 is on the canvas drawn last, between the other two in the hierarchy.
  const Case cases[] = {
      {{true, true, true}, true, app::ButtonPress::Pressed, 1},
      {{true, false, true}, true, app::ButtonPress::Pressed, 2},
      {{true, false, false}, true, app::ButtonPress::Pressed, 0},
      {{true, true, true}, false, app::ButtonPress::NotInteractable, -1},
      {{false, false, false}, true, app::ButtonPress::NotShown, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.shown[0] << c.shown[1] << c.shown[2] << " " << c.topInteractable);
    engine::LogCapture quiet;
    test::UiWorld ui;
    engine::GameObject& low = engine::ui::CanvasRoot(ui.world, "Low", 0);
    engine::GameObject& high = engine::ui::CanvasRoot(ui.world, "High", 10);
    engine::GameObject* parents[] = {&low, &high, &low};
    std::array<int, 3> presses{};
    for (int i = 0; i < 3; ++i) {
      engine::UiImage& face = engine::ui::Panel(ui.world, parents[i]->GetTransform(), "twin",
                                                {0.5f, 0.5f}, {0, 0}, {200, 100}, {1, 1, 1, 1});
      auto& button = face.Owner().AddComponent<engine::UiButton>();
      button.onClick.Add(engine::ListenerKey::Of(&presses, i), [&presses, i] { ++presses[i]; });
      if (i == 1) button.interactable = c.topInteractable;
      face.Owner().SetActive(c.shown[i]);
    }
    app::Timeline timeline(ui.world);
    EXPECT_EQ(app::PressButtonNamed(ui.world, "twin", timeline), c.result);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(presses[i], i == c.pressed ? 1 : 0) << "button " << i;
    EXPECT_EQ(timeline.Count("press"), 1u);
    EXPECT_EQ(app::PressButtonNamed(ui.world, "other", timeline), app::ButtonPress::NoSuchButton);
  }
}

}  // namespace
