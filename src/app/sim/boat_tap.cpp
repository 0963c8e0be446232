#include "app/sim/boat_tap.h"

#include "Boat/BoatConfiguration.h"
#include "app/sim/timeline.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/quote.h"

namespace app {

BoatTap CheckBoatTap(const BoatConfiguration* boat, const std::string& name, Timeline& timeline) {
  if (!boat) {
    engine::Log::Error("sim: no boat named " + engine::Quoted(name) + " to tap");
    return BoatTap::NoSuchBoat;
  }
  timeline.Record("tap", {name});
  // A tap is a ray against the board: a hidden object has no volume to hit.
  if (!boat->Owner().ActiveInHierarchy()) {
    engine::Log::Warning("sim: boat " + engine::Quoted(name) +
                         " cannot be tapped (inside a basement, or gone); not moved");
    return BoatTap::NotTappable;
  }
  return BoatTap::Tapped;
}

}  // namespace app
