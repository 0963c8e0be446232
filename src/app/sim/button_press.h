#pragma once
// A scenario's press on an interface button, as a player's completed tap on it would
// be: of the buttons of that name the one a player sees, pressed only when it is shown
// and interactable; every refusal is logged with the button's name.

#include <string>

namespace engine {
class World;
}

namespace app {

class Timeline;

enum class ButtonPress { Pressed, NoSuchButton, NotShown, NotInteractable };

// Both kinds of sim run press through here, so two buttons of one name are chosen
// alike: of those shown the topmost (drawn last), else the first of the name.
ButtonPress PressButtonNamed(engine::World& world, const std::string& name, Timeline& timeline);

}  // namespace app
