#pragma once
// A scenario's tap on a boat by its name, checked alike by both kinds of sim run: a
// name no boat of the level bears is the scenario's fault (logged as an error); a boat
// a tap cannot reach, inside a basement or gone from the board, is not hit (a warning).
// A tap that finds its boat is in the timeline, hit or not.

#include <string>

class BoatConfiguration;

namespace app {

class Timeline;

enum class BoatTap { Tapped, NoSuchBoat, NotTappable };

// `boat`: the run's boat of that name, or none. Tapped: the run hits it.
BoatTap CheckBoatTap(const BoatConfiguration* boat, const std::string& name, Timeline& timeline);

}  // namespace app
