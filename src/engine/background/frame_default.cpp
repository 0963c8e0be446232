// A target without threads: the frame does the background work.

#include "engine/background/build_runner.h"

namespace engine {

std::unique_ptr<BackgroundRunner> MakeBuildRunner() {
  return MakeFrameRunner();
}

}  // namespace engine
