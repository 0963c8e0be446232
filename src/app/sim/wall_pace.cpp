#include "app/sim/wall_pace.h"

#include <thread>

#include "engine/net/http_client.h"
#include "engine/world.h"

namespace app {

void WallPace::BeforeFrame(engine::World& world, double dt) {
  if (engine::Http(world).Running() == 0) {
    wallStart_.reset();
    return;
  }
  // Real time: it runs on while the network popup holds game time still.
  const double now = world.GetClock().RealtimeSinceStartup();
  if (!wallStart_) {
    wallStart_ = std::chrono::steady_clock::now();
    gameStart_ = now;
  }
  const auto due = *wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(now + dt - gameStart_));
  std::this_thread::sleep_until(due);
}

}  // namespace app
