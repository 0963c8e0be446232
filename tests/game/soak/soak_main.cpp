// The long soak: seeded random and greedy playthroughs of every shipped level at
// 30, 60 and 120 frames a second. `make soak` runs it; each failing run is named
// by level, player, frame rate and seed, so that it can be played again alone.
//
//   dockside_soak [--seeds N] [--first-seed S] [--content DIR] [--verbose]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "Level/Content/ContentNode.h"
#include "Level/Playthrough/Playthrough.h"
#include "engine/log.h"

// Reads the options, plays the soak and prints a summary. It returns 0 if every run was sound, 1
// if some failed, and 2 for a bad option or content that cannot be loaded.
int main(int argc, char** argv) {
  SoakSpec spec;
  spec.seedsPerCase = 20;
  spec.fps = {30, 60, 120, 144, kIrregularFps};
  std::filesystem::path content = DOCKSIDE_CONTENT_DIR;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and moves i onto it, so that the loop does not read it
    // as an option too.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "soak: " << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    // The number parsers throw when there are no digits or the value is out of range; both end in
    // the message below.
    try {
      if (arg == "--seeds") {
        spec.seedsPerCase = std::stoi(value());
      } else if (arg == "--first-seed") {
        spec.firstSeed = std::stoull(value());
      } else if (arg == "--content") {
        content = value();
      } else if (arg == "--verbose") {
        verbose = true;
      } else {
        std::cerr << "soak: unknown option " << arg << "\n";
        return 2;
      }
    } catch (const std::exception&) {
      std::cerr << "soak: " << arg << " needs a whole number\n";
      return 2;
    }
  }
  if (spec.seedsPerCase < 1) {
    std::cerr << "soak: --seeds must be 1 or more\n";
    return 2;
  }
  // Only the engine's log is silenced; this program's own errors go straight to cerr.
  engine::Log::SetStderrEnabled(false);
  const auto start = std::chrono::steady_clock::now();
  int runs = 0, failures = 0;
  std::set<std::string> levels;
  std::map<std::string, int> ends;
  double gameSeconds = 0;
  try {
    // Called for each run. Failed runs are printed and flushed at once, so they are known even if
    // a long soak is stopped early, and they count in the tally of ends too.
    Soak(content, spec, [&](const SoakRun& run) {
      ++runs;
      levels.insert(run.level);
      ++ends[EndName(run.result.end)];
      gameSeconds += run.result.seconds;
      if (!run.result.Sound()) ++failures;
      if (!run.result.Sound() || verbose) std::cout << run.Describe() << "\n" << std::flush;
    });
  } catch (const ContentError& e) {
    std::cerr << "soak: " << e.what() << "\n";
    return 2;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The last seed is inclusive: first seed 1 with 20 seeds prints 1..20.
  std::cout << "soak: " << runs << " runs over " << levels.size() << " levels, 2 players, "
            << "30/60/120/144 fps and irregular steps, seeds " << spec.firstSeed << ".."
            << spec.firstSeed + static_cast<uint64_t>(spec.seedsPerCase) - 1 << ":";
  for (const auto& [end, n] : ends) std::cout << " " << n << " " << end << ";";
  std::cout << " " << failures << " failed; " << static_cast<int>(gameSeconds) << " game s in "
            << static_cast<int>(wall) << " s\n";
  return failures == 0 ? 0 : 1;
}
