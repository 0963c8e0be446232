#include "app/sim/button_press.h"

#include <algorithm>
#include <vector>

#include "app/sim/timeline.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/log.h"
#include "engine/quote.h"
#include "engine/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace app {

namespace {

// The button of that name a player would tap: of those shown, the one drawn on top,
// as a finger's tap reaches it (a shown button with nothing drawn counts by the
// hierarchy's order, the last one); with none shown, the first of the name.
engine::UiButton* ChooseButton(engine::World& world, const std::string& name) {
  engine::UiButton* first = nullptr;
  std::vector<engine::UiButton*> shown;
  for (engine::Scene* scene : world.Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->RootObjects())
      for (engine::UiButton* button : root->GetComponentsInChildren<engine::UiButton>(true)) {
        if (button->Owner().Name() != name) continue;
        if (!first) first = button;
        if (button->IsActiveAndEnabled()) shown.push_back(button);
      }
  if (shown.size() <= 1) return shown.empty() ? first : shown.front();
  const std::vector<engine::UiPlacement> drawn =
      engine::Ui(world).Layout(engine::Pointer(world).ViewSize());
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    engine::UiButton* button = engine::UiSystem::ButtonOf(*it->graphic);
    if (button && std::find(shown.begin(), shown.end(), button) != shown.end()) return button;
  }
  return shown.back();
}

}  // namespace

ButtonPress PressButtonNamed(engine::World& world, const std::string& name, Timeline& timeline) {
  engine::UiButton* found = ChooseButton(world, name);
  if (!found) {
    engine::Log::Error("sim: no interface button named " + engine::Quoted(name) + " to press");
    return ButtonPress::NoSuchButton;
  }
  timeline.Record("press", {name});
  // A player can only press what is shown.
  if (!found->IsActiveAndEnabled()) {
    engine::Log::Warning("sim: button " + engine::Quoted(name) + " is not shown; not pressed");
    return ButtonPress::NotShown;
  }
  if (!found->interactable) {
    engine::Log::Warning("sim: button " + engine::Quoted(name) + " is not interactable");
    return ButtonPress::NotInteractable;
  }
  found->Press();
  return ButtonPress::Pressed;
}

}  // namespace app
