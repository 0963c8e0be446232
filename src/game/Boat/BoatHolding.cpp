/*
 * Filters a holder's boat list so that each boat stays once and only if no other holder has it,
 * marking the kept boats as held.
 */
#include "Boat/BoatHolding.h"

#include <algorithm>

#include "Boat/BoatBehaviour.h"
#include "engine/game_object.h"
#include "engine/log.h"

void TakeHeldBoats(std::vector<BoatBehaviour*>& list, const engine::Component& holder) {
  std::vector<BoatBehaviour*> kept;
  kept.reserve(list.size());
  const std::string& name = holder.Owner().Name();
  for (BoatBehaviour* boat : list) {
    if (!boat) continue;
    const engine::Component* other = boat->Holder();
    // Tested before the holder, since a boat kept earlier in this pass already names this holder
    // and would otherwise be kept a second time.
    if (std::find(kept.begin(), kept.end(), boat) != kept.end()) {
      engine::Log::Error("'" + name + "' names boat '" + boat->Owner().Name() +
                         "' twice; it holds it once");
    } else if (other && other != &holder) {
      engine::Log::Error("Boat '" + boat->Owner().Name() + "' is held by '" +
                         other->Owner().Name() + "' already; '" + name + "' leaves it out");
    } else {
      boat->SetHolder(&holder);
      kept.push_back(boat);
    }
  }
  list = std::move(kept);
}
