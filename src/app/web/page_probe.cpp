// What the page shows, for the browser test (tests/web): the test looks here to see
// which screen is up and where a boat or a button is drawn, and taps there as a person
// would, as the desktop's road test looks into its world. Read with
// Module.ccall('dockside_probe', 'string'): JSON, positions in the view's pixels.

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Level/LevelController.h"
#include "Tutorial/FirstTutorial.h"
#include "UI/UIBooster.h"
#include "app/window_scene.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/transform.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

// Set just before the scene is built and not owned here; while it is null the probe answers with
// the text "null".
engine::World* probed = nullptr;

// The game's own builder, noting the world it fills.
const bool noted = [] {
  // The current builder is copied out before the wrapper replaces it. Looking it up inside the
  // wrapper would find the wrapper itself and recurse without end.
  app::WindowSceneBuilder inner = app::CurrentWindowSceneBuilder();
  app::SetWindowSceneBuilder([inner](engine::World& world, const app::WindowSceneContext& context) {
    probed = &world;
    return inner(world, context);
  });
  return true;
}();

// A missing object and one switched off, by itself or through a parent, both count as not shown.
bool Shown(engine::World& world, const char* name) {
  engine::GameObject* object = world.Find(name);
  return object && object->ActiveInHierarchy();
}

nlohmann::json Point(const engine::Vec3& p) {
  return nlohmann::json::array({p.x, p.y});
}

nlohmann::json Look(engine::World& world) {
  nlohmann::json look;
  engine::Camera* camera = engine::Camera::Main(world);
  // Without a camera the layout still runs, at 540 by 960, but no boat position can be worked out.
  const engine::Vec2 view = camera ? camera->ViewportSize() : engine::Vec2(540, 960);
  look["view"] = {view.x, view.y};
  look["frame"] = world.GetClock().FrameCount();
  look["unscaledTime"] = world.GetClock().UnscaledTime();
  // Made an object at once, so that a screen with no buttons gives {} and not null. Names are the
  // keys: of two buttons with one name, the later in layout order stays.
  nlohmann::json buttons = nlohmann::json::object();
  for (const engine::UiPlacement& p : engine::Ui(world).Layout(view))
    if (p.graphic->raycastTarget && p.graphic->Owner().ActiveInHierarchy()) {
      // The middle is where a tap lands: min (100, 200) with size (80, 40) gives (140, 220).
      const engine::Vec2 centre = p.min + p.size * 0.5f;
      buttons[p.graphic->Owner().Name()] = {centre.x, centre.y};
    }
  look["buttons"] = buttons;
  look["popups"] = {{"win", Shown(world, "WinPopup")},
                    {"lose", Shown(world, "LosePopup")},
                    {"revive", Shown(world, "RevivePopup")}};
  LevelController* level = world.FindComponent<LevelController>();
  look["level"] = level ? level->CurrentLevel() : 0;
  look["reloading"] = level && level->IsReloading();
  UIBooster* bar = world.FindComponent<UIBooster>();
  look["boosterBar"] = bar && bar->Owner().ActiveInHierarchy() && !bar->_buttons.empty();
  nlohmann::json hand = nullptr;
  nlohmann::json boats = nlohmann::json::array();
  // The first of the tutorial's boats that can move and is not already under way; null while the
  // hand is hidden.
  if (FirstTutorial* tutorial = world.FindComponent<FirstTutorial>(); tutorial && camera) {
    if (tutorial->_hand && tutorial->_hand->Owner().ActiveInHierarchy())
      for (BoatBehaviour* boat : tutorial->_boats)
        if (boat->CanMoving() && !boat->IsMovingToDestination()) {
          hand = Point(camera->WorldToScreenPoint(boat->GetTransform().Position()));
          break;
        }
  }
  // The same test over the level's groups, keeping every boat that passes and is active.
  if (level && camera && level->Groups())
    for (const Group& group : level->Groups()->Groups())
      for (BoatConfiguration* config : group.Objects())
        if (auto* b = config->Owner().GetComponent<BoatBehaviour>())
          if (b->Owner().ActiveInHierarchy() && b->CanMoving() && !b->IsMovingToDestination())
            boats.push_back(Point(camera->WorldToScreenPoint(b->GetTransform().Position())));
  look["handBoat"] = hand;
  look["boats"] = boats;
  return look;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* dockside_probe() {
  // Static, so the returned pointer outlives the call; the next call overwrites the text.
  static std::string text;
  text = probed ? Look(*probed).dump() : std::string("null");
  return text.c_str();
}
