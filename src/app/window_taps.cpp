/*
 * Lets a press in the window move a boat: a component on an object of its own checks the pointer
 * each frame, casts a ray from the main camera and calls Move() on the boat it hits.
 */
#include "app/window_taps.h"

#include "Boat/BoatBehaviour.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace app {

namespace {
class TapToMove : public engine::Component {
 protected:
  void Update() override {
    engine::World& world = GetWorld();
    const engine::PointerInput& pointer = engine::Pointer(world);
    if (!pointer.PressedThisFrame()) return;
    engine::Camera* camera = engine::Camera::Main(world);
    if (!camera) return;
    auto hit = engine::Physics(world).Raycast(camera->ScreenPointToRay(pointer.Position()));
    // The UI test keeps a press on a button from also moving the boat behind it.
    if (!hit || engine::IsPointerOverUI(world) || hit->Tag() != "Boat") return;
    if (auto* boat = hit->Object().GetComponent<BoatBehaviour>()) boat->Move();
  }
};
}  // namespace

void AddTapToMove(engine::World& world) {
  world.CreateObject("WindowTapToMove").AddComponent<TapToMove>();
}

}  // namespace app
