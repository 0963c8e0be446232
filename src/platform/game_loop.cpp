#include "platform/game_loop.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/input/pointer_input.h"
#include "engine/world.h"
#include "platform/loop_frames.h"
#include "platform/window.h"

namespace platform {

namespace {
using Clock = LoopFrames::Clock;

// A hidden or minimised window draws nothing, and its logic steps this often: enough
// for the clock to keep real time (a step stays well under the clock's longest) at a
// small fraction of a core.
constexpr std::chrono::milliseconds kHiddenInterval{100};

}  // namespace

LoopResult RunLoop(engine::World& world, Window& window, Renderer& renderer,
                   const LoopOptions& options) {
  if (options.screenshot) return RunScreenshotFrames(world, window, renderer, options);
  renderer.SetTargetKeepsPicture(window.KeepsPicture());
  LoopFrames frames(world, window, renderer, options);
  Clock::time_point due = frames.Last();
  while (options.maxFrames <= 0 || frames.Result().frames < options.maxFrames) {
    const LoopFrames::Step step = frames.Next();
    if (step.ended) break;
    const bool visible = step.visible;

    const int fps = world.GetClock().TargetFrameRate();
    if (fps <= 0 && visible) continue;
    auto interval =
        fps > 0
            ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
            : Clock::duration(kHiddenInterval);
    if (!visible) interval = std::max(interval, Clock::duration(kHiddenInterval));
    due += interval;
    const Clock::time_point after = Clock::now();
    // A frame that ran long starts the schedule afresh rather than racing to catch up.
    if (due < after - interval) due = after;
    std::this_thread::sleep_until(due);
  }
  return frames.Result();
}

}  // namespace platform
