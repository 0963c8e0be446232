#pragma once
// A scenario's press on an interface button, as a player's completed tap on it would
// be: only a button that is shown and interactable is pressed, and every refusal is
// logged with the button's name.

#include <string>

namespace engine {
class UiButton;
}

namespace app {

class Timeline;

enum class ButtonPress { Pressed, NoSuchButton, NotShown, NotInteractable };

// `found` is the button of that name the session chose, or none.
ButtonPress PressFoundButton(engine::UiButton* found, const std::string& name, Timeline& timeline);

}  // namespace app
