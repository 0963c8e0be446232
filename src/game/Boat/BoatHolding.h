#pragma once
// A boat rides in at most one basement or rail, and once in it. A level file may
// name a boat in two holders or twice in one; the first holder to take it (in
// the order the level is built) keeps it, and every further mention is left out
// with a logged error, so that no boat is released twice or dragged by a rail
// after it has left.

#include <vector>

namespace engine {
class Component;
}
class BoatBehaviour;

// Leaves in `list` the boats `holder` may hold, each once, in their order.
void TakeHeldBoats(std::vector<BoatBehaviour*>& list, const engine::Component& holder);
