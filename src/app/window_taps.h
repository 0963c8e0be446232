#pragma once
// A level scene built alone (a sim level run, a recording's replay, the render
// benchmark) has not the game's tap input; this lets a tap on a boat send it off: the
// same ray from the main camera and the same Move() the tap input makes, and nothing
// else (no VIP mode, no hint, no sound).

namespace engine {
class World;
}

namespace app {

void AddTapToMove(engine::World& world);

}  // namespace app
