#include "app/sim/button_press.h"

#include "app/sim/timeline.h"
#include "engine/log.h"
#include "engine/quote.h"
#include "engine/ui/ui_button.h"

namespace app {

ButtonPress PressFoundButton(engine::UiButton* found, const std::string& name, Timeline& timeline) {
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
