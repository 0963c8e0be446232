#pragma once
// While an HTTP request is in flight a headless run would race through its frames and
// see a service's latency or time-out as no game time at all. Held to wall time in
// those stretches, the run meets the network the way play does.

#include <chrono>
#include <optional>

namespace engine {
class World;
}

namespace app {

class WallPace {
 public:
  // Call before each frame of `dt` seconds: waits until wall time has caught up with
  // the game time that frame will reach, when a request is running.
  void BeforeFrame(engine::World& world, double dt);

 private:
  std::optional<std::chrono::steady_clock::time_point> wallStart_;
  double gameStart_ = 0;
};

}  // namespace app
