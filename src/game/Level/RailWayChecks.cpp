#include "Level/RailWayChecks.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "Boat/BoatBehaviour.h"
#include "Boat/Rail/RailController.h"
#include "Level/LevelScene.h"
#include "engine/game_object.h"
#include "engine/quote.h"
#include "engine/transform.h"

namespace {

constexpr double kStep = 1.0 / 30.0;
// A rail whose boats never come round (turned off its end volume) is given up
// after this long; its places until then are checked.
constexpr double kLongestLoopSeconds = 120.0;
// Off the line a boat rides below it (at the start, and sent back from the end).
constexpr float kOffLine = -1.f;
constexpr float kBackStep = 1e-3f;

std::string Figure(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

struct Ride {
  const RailController* rail = nullptr;
  bool sentBack = false;  // has gone back from the end of the belt
  bool started = false;
  float lastX = 0.f;
  bool done = false;  // back on the line after being sent back, or gone from the rail
  bool reported = false;
};

bool Holds(const RailController& rail, const BoatBehaviour* boat) {
  return std::find(rail._listOfBoat.begin(), rail._listOfBoat.end(), boat) !=
         rail._listOfBoat.end();
}

}  // namespace

std::vector<std::string> CheckRailWays(const LevelScene& scene, const std::string& source,
                                       const std::function<void(double seconds)>& frame) {
  std::vector<std::string> faults;
  std::vector<BoatBehaviour*> order;
  std::map<BoatBehaviour*, Ride> rides;
  for (RailController* rail : scene.root->GetComponentsInChildren<RailController>(true))
    for (BoatBehaviour* boat : rail->_listOfBoat)
      if (boat && !rides.contains(boat)) {
        rides[boat].rail = rail;
        order.push_back(boat);
      }
  auto look = [&] {
    bool all = true;
    for (BoatBehaviour* boat : order) {
      Ride& ride = rides[boat];
      if (ride.done) continue;
      if (!Holds(*ride.rail, boat) || !boat->Owner().ActiveInHierarchy()) {
        ride.done = true;
        continue;
      }
      all = false;
      const engine::Transform& t = boat->GetTransform();
      const engine::Vec3 local = t.LocalPosition();
      const bool below = local.y < kOffLine;
      // The belt carries its boats along the line's +x; only the way back is a step
      // down it.
      // Places along the line count once the rail has lined the boat up.
      const bool lined = t.Parent() == ride.rail->_transformParent;
      if (ride.started && lined && local.x < ride.lastX - kBackStep) ride.sentBack = true;
      if (ride.sentBack && !below) ride.done = true;
      ride.started = lined;
      ride.lastX = local.x;
      if (ride.reported || boat->CastAhead()) continue;
      ride.reported = true;
      const engine::Vec3 p = t.Position();
      faults.push_back(source + ": rail boat " + engine::Quoted(boat->Owner().Name()) +
                       " sees nothing ahead of it at (" + Figure(p.x) + ", " + Figure(p.y) + ", " +
                       Figure(p.z) + ")" + (below ? ", off its belt line" : "") +
                       "; the board's edges must enclose every place its rail takes it");
    }
    return all;
  };
  for (double t = 0; !look() && t < kLongestLoopSeconds; t += kStep) frame(kStep);
  return faults;
}
