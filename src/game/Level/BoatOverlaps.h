#pragma once
// Boats on the board whose volumes intersect. Boats held by a basement or a rail
// share places by design and are left out. Found through a grid of the boats'
// bounds, so a level of thousands of boats (or thousands at one spot) is checked in
// about the time it takes to build.

#include <string>
#include <vector>

class BoatConfiguration;
struct LevelScene;

struct BoatOverlap {
  const BoatConfiguration* boat;   // one finding per boat that overlaps another...
  const BoatConfiguration* other;  // ...naming one built before it that it overlaps
  bool sameSpot;                   // the two stand at one spot
};

namespace engine {
class BoxCollider;
}

// Whether two box volumes, where their objects stand now, cross by more than a
// touch.
bool VolumesCross(const engine::BoxCollider& a, const engine::BoxCollider& b);

// Each boat is tested against those before it in `boats`.
std::vector<BoatOverlap> FindBoatOverlaps(const std::vector<const BoatConfiguration*>& boats);

// The faults of the level's board boats, one per boat, each naming `source`.
std::vector<std::string> BoatOverlapFaults(const LevelScene& scene, const std::string& source);
