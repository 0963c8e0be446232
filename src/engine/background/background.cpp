/*
 * Chooses the runner that Background() hands out: the one a UseBackground has put in the shared
 * atomic pointer, or else the build's own, made on first need.
 */
#include "engine/background/background.h"

#include <atomic>

#include "engine/background/build_runner.h"

namespace engine {
namespace {

std::atomic<BackgroundRunner*> currentBackground{nullptr};

BackgroundRunner& BuildBackground() {
  // Never destroyed: work may still finish during the program's exit.
  static BackgroundRunner* const runner = MakeBuildRunner().release();
  return *runner;
}

}  // namespace

BackgroundRunner& Background() {
  if (BackgroundRunner* runner = currentBackground.load(std::memory_order_acquire)) return *runner;
  return BuildBackground();
}

UseBackground::UseBackground(BackgroundRunner& runner)
    : previous_(currentBackground.exchange(&runner, std::memory_order_acq_rel)) {}

// Nested scopes must end in reverse order, or this puts back a runner whose scope is already over.
UseBackground::~UseBackground() {
  currentBackground.store(previous_, std::memory_order_release);
}

}  // namespace engine
