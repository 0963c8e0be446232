// The page's frame loop: the browser calls a frame once per display frame
// (emscripten_set_main_loop over requestAnimationFrame) and RunLoop returns before the
// first. A blocking loop would need Asyncify, which doubles the program. Frames the
// clock's target rate does not want yet are skipped; a hidden page gets none at all.
// A screenshot run draws its frames at once, as on the desktop.

#include "platform/game_loop.h"

#include <emscripten.h>

#include <chrono>
#include <memory>

#include "engine/world.h"
#include "platform/loop_frames.h"
#include "platform/window.h"

namespace platform {

namespace {

struct PageLoop {
  LoopOptions options;
  std::unique_ptr<LoopFrames> frames;
  engine::World* world = nullptr;
  LoopFrames::Clock::time_point due;
};

PageLoop* running = nullptr;

void PageFrame() {
  PageLoop& loop = *running;
  const LoopFrames::Clock::time_point now = LoopFrames::Clock::now();
  const int fps = loop.world->GetClock().TargetFrameRate();
  // Display frames come a little early or late; one due within a quarter of a frame runs.
  if (fps > 0) {
    const auto interval = std::chrono::duration_cast<LoopFrames::Clock::duration>(
        std::chrono::duration<double>(1.0 / fps));
    if (now + interval / 4 < loop.due) return;
    loop.due += interval;
    if (loop.due < now - interval) loop.due = now + interval;
  }
  const bool ended =
      loop.frames->Next().ended ||
      (loop.options.maxFrames > 0 && loop.frames->Result().frames >= loop.options.maxFrames);
  if (ended) {
    emscripten_cancel_main_loop();
    running = nullptr;
    std::unique_ptr<PageLoop> done(&loop);  // the owner goes last, after the frames
    done->frames.reset();
    done->options.owner.reset();
  }
}

}  // namespace

LoopResult RunLoop(engine::World& world, Window& window, Renderer& renderer,
                   const LoopOptions& options) {
  LoopResult result;
  // As on the desktop, in one go: the browser waits for the frames (a test's picture).
  if (options.screenshot) return RunScreenshotFrames(world, window, renderer, options);
  if (running) {
    result.error = "the page runs one frame loop at a time";
    return result;
  }
  renderer.SetTargetKeepsPicture(window.KeepsPicture());
  auto loop = std::make_unique<PageLoop>();
  loop->options = options;
  loop->world = &world;
  loop->frames = std::make_unique<LoopFrames>(world, window, renderer, loop->options);
  loop->due = LoopFrames::Clock::now();
  running = loop.release();
  emscripten_set_main_loop(PageFrame, 0, false);
  result.goesOn = true;
  return result;
}

}  // namespace platform
