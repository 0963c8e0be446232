/*
 * Steps the world by one fixed interval until the frame limit or stopWhen ends the run; a limit of
 * zero runs nothing.
 */
#include "engine/headless_loop.h"

#include "engine/world.h"

namespace engine {

HeadlessResult RunHeadless(World& world, const HeadlessRun& run) {
  HeadlessResult result;
  while (result.frames < run.maxFrames) {
    world.Frame(run.stepSeconds);
    ++result.frames;
    if (run.stopWhen && run.stopWhen()) {
      result.stoppedByCondition = true;
      break;
    }
  }
  return result;
}

}  // namespace engine
