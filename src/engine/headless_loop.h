#pragma once
// Runs frames without a window at a fixed step: deterministic for a seed.

#include <cstdint>
#include <functional>

namespace engine {

class World;

struct HeadlessRun {
  double stepSeconds = 1.0 / 60.0;
  int64_t maxFrames = 600;
  // Checked after every frame; the run stops once it returns true.
  std::function<bool()> stopWhen;
};

struct HeadlessResult {
  int64_t frames = 0;
  bool stoppedByCondition = false;
};

HeadlessResult RunHeadless(World& world, const HeadlessRun& run);

}  // namespace engine
