#pragma once
// Reads the solver's board from a level scene the game has just built.

#include <string>
#include <variant>

#include "Solver/BoardModel.h"

namespace engine {
class World;
}
struct LevelScene;

namespace solver {

// Call after StartLevel and before the scene's first frame: the basements' and
// rails' lists are read whole, then frames run until the first boats are out, and
// every boat's way is cast the way the boat itself casts it. The scene is left
// changed (boats moved and back, frames run): play it no further.
std::variant<BoardModel, std::string> ReadBoardModel(engine::World& world, LevelScene& scene);

// The queue the game drew for this scene, as group indices of `model`. Call after
// StartLevel; an error names a passenger whose colour no group holds.
std::variant<Queue, std::string> ReadQueue(const LevelScene& scene, const BoardModel& model);

}  // namespace solver
