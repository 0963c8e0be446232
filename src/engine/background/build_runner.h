#pragma once
// The runner the build chose: thread_runner.cpp where the target has threads,
// frame_default.cpp where it has none.

#include <memory>

#include "engine/background/background.h"

namespace engine {

std::unique_ptr<BackgroundRunner> MakeBuildRunner();

}  // namespace engine
