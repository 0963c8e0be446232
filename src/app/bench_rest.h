#pragma once
// `dockside bench-window --levels ...`: CPU use at rest of each level given, in one run.

#include <filesystem>
#include <vector>

#include "app/commands.h"

namespace app {

struct BenchRestOptions {
  std::vector<std::filesystem::path> levels;
  double settleSeconds = 6;  // game time before measuring: passengers walk in, the hint shows
  double restSeconds = 2;    // measured
  bool why = false;          // tally what made the measured frames drawn
};

// Prints a line per level (CPU at rest, frames drawn of frames stepped, the share of
// the view drawn again) and the median and most over the levels. 0, or the status of
// the first level whose window failed.
int RunBenchRest(RunContext& context, const BenchRestOptions& options);

}  // namespace app
