// The page's frame loop: the browser calls a frame once per display frame
// (emscripten_set_main_loop over requestAnimationFrame) and RunLoop returns before the
// first. A blocking loop would need Asyncify, which doubles the program. Frames the
// clock's target rate does not want yet are skipped; a hidden page gets none at all.
// A screenshot run draws its frames at once, as on the desktop.
//
// At rest (a few frames in a row drew nothing) the frames come from a timer at the
// clock's rate instead: the world steps as often and by the same wall-clock time, but
// the page stops asking the browser for display frames, each of which costs the
// browser's compositor more than the game's own frame (about 4 % of a core for an
// empty requestAnimationFrame loop in headless Chromium against 1 % for a timer). The
// first frame that draws goes back to display frames. A hidden page's timer still
// fires (at most once a second): such a frame is not run, as no display frame would
// come then, and the loop goes back to display frames.

#include "platform/game_loop.h"

#include <emscripten.h>

#include <chrono>
#include <memory>

#include "engine/world.h"
#include "platform/loop_frames.h"
#include "platform/window.h"

namespace platform {

namespace {

// Frames in a row that drew nothing before the loop takes its frames from a timer:
// more than the step of idle loops drawn 30 times a second (two display frames), so a
// running belt and the hint stay on the display's beat. Slow idle loops (drawn 10 times
// a second, each under a pixel behind) mostly come from the timer, whose frames are
// cheaper and whose uneven beat a move under a pixel does not show.
constexpr int kUndrawnBeforeTimer = 4;

struct PageLoop {
  LoopOptions options;
  std::unique_ptr<LoopFrames> frames;
  engine::World* world = nullptr;
  Window* window = nullptr;
  LoopFrames::Clock::time_point due;
  int undrawn = 0;       // frames in a row that drew nothing
  bool onTimer = false;  // frames come from a timer, not the display
};

PageLoop* running = nullptr;

void TakeFramesFromTimer(PageLoop& loop, bool timer, int fps) {
  if (timer == loop.onTimer) return;
  loop.onTimer = timer;
  if (timer) {
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 1000 / fps);
  } else {
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  }
}

void PageFrame() {
  PageLoop& loop = *running;
  const int fps = loop.world->GetClock().TargetFrameRate();
  if (loop.onTimer && !loop.window->Visible()) {
    TakeFramesFromTimer(loop, false, fps);
    return;
  }
  const LoopFrames::Clock::time_point now = LoopFrames::Clock::now();
  // Display frames come a little early or late; one due within a quarter of a frame runs.
  if (fps > 0) {
    const auto interval = std::chrono::duration_cast<LoopFrames::Clock::duration>(
        std::chrono::duration<double>(1.0 / fps));
    if (now + interval / 4 < loop.due) return;
    loop.due += interval;
    if (loop.due < now - interval) loop.due = now + interval;
  }
  const int64_t drawnBefore = loop.frames->Result().drawn;
  const bool ended =
      loop.frames->Next().ended ||
      (loop.options.maxFrames > 0 && loop.frames->Result().frames >= loop.options.maxFrames);
  if (!ended) {
    loop.undrawn = loop.frames->Result().drawn != drawnBefore ? 0 : loop.undrawn + 1;
    // A hidden page stays on display frames, which stop until it shows again.
    TakeFramesFromTimer(
        loop, fps > 0 && loop.undrawn >= kUndrawnBeforeTimer && loop.window->Visible(), fps);
  }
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
  loop->window = &window;
  loop->frames = std::make_unique<LoopFrames>(world, window, renderer, loop->options);
  loop->due = LoopFrames::Clock::now();
  running = loop.release();
  emscripten_set_main_loop(PageFrame, 0, false);
  result.goesOn = true;
  return result;
}

}  // namespace platform

// For the page's figures (tests/web/bench_web.js): frames drawn so far by the running
// loop (a frame that drew nothing left the canvas untouched), and whether its frames
// come from the timer now.
extern "C" EMSCRIPTEN_KEEPALIVE double dockside_frames_drawn() {
  return platform::running ? static_cast<double>(platform::running->frames->Result().drawn) : -1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int dockside_frames_on_timer() {
  return platform::running && platform::running->onTimer ? 1 : 0;
}
