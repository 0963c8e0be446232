#pragma once
// Until the game's own tap input is part of the level scene, the window lets a tap on
// a boat send it off: the same ray from the main camera and the same Move() the tap
// input makes, and nothing else (no VIP mode, no hint, no sound).

namespace engine {
class World;
}

namespace app {

void AddTapToMove(engine::World& world);

}  // namespace app
