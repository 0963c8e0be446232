#pragma once
// Plays a tap sequence through the real game and says where the game and the
// solver's model part ways, if they do.

#include <optional>
#include <string>
#include <vector>

#include "Solver/ModelPlay.h"

namespace app {

class LevelSession;

struct ReplayOptions {
  double dt = 1.0 / 60.0;
  double maxWaitSeconds = 60;  // for a boat's way to open, or the board to settle
  // Tap at once, without waiting for a boat on a rail to ride onto its line or
  // for a way across a rail to open: what a model blind to rail timing would do.
  bool ignoreRailTiming = false;
};

struct ReplayResult {
  bool cleared = false;
  double seconds = 0;                // game time played
  std::optional<std::string> fault;  // where game and model disagree
};

// The boat would sail if tapped now: on the water, taking taps, its way out clear.
bool WouldSail(LevelSession& session, const std::string& boat);

// `session` has just loaded the level (no frame run yet); `taps` are boat ids of
// `play`'s model. After every tap the board is left to settle, and the queue the
// game has left is compared with the model's.
ReplayResult Replay(LevelSession& session, const solver::ModelPlay& play,
                    const std::vector<int>& taps, const ReplayOptions& options = {});

}  // namespace app
