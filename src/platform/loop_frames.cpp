#include "platform/loop_frames.h"

#include <time.h>

#include <algorithm>

#include "engine/input/pointer_input.h"
#include "engine/world.h"
#include "platform/window.h"

namespace platform {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

LoopFrames::LoopFrames(engine::World& world, Window& window, Renderer& renderer,
                       const LoopOptions& options)
    : world_(world),
      window_(window),
      renderer_(renderer),
      options_(options),
      pointer_(engine::Pointer(world)),
      last_(Clock::now()),
      idleDue_(last_),
      slowIdleDue_(last_) {}

LoopFrames::Step LoopFrames::Next() {
  Step step;
  if (!window_.Pump(pointer_, renderer_.View())) {
    step.ended = true;
    return step;
  }
  int w = 1, h = 1;
  window_.DrawableSize(w, h);
  const Clock::time_point now = Clock::now();
  FrameCost cost;
  double mark = ThreadCpuSeconds();
  const double seconds = std::chrono::duration<double>(now - last_).count();
  if (options_.frame)
    options_.frame(seconds);
  else
    world_.Frame(seconds);
  cost.world = ThreadCpuSeconds() - mark;
  last_ = now;
  step.visible = window_.Visible();
  if (!step.visible) renderer_.Invalidate();
  if (step.visible) {
    if (window_.TakeExposed() || (options_.alwaysDraw && *options_.alwaysDraw))
      renderer_.Invalidate();
    // A frame the game asked to capture is drawn even when nothing changed.
    if (options_.wantsDraw && options_.wantsDraw()) renderer_.Invalidate();
    mark = ThreadCpuSeconds();
    // A frame that would show what the window shows already is not drawn again.
    const bool drawn = renderer_.DrawIfChanged(world_, w, h, options_.render, now >= idleDue_,
                                               now >= slowIdleDue_);
    cost.draw = ThreadCpuSeconds() - mark;
    if (drawn) {
      if (options_.afterDraw) options_.afterDraw(w, h);
      mark = ThreadCpuSeconds();
      window_.Present(renderer_.DrawnRects());
      cost.present = ThreadCpuSeconds() - mark;
      cost.drawn = true;
      double pixels = 0;
      for (const PixelRect& r : renderer_.DrawnRects())
        pixels += static_cast<double>(r.width) * r.height;
      cost.drawnShare = pixels / (static_cast<double>(w) * h);
      ++result_.drawn;
      // Idle loops are drawn on a steady schedule: a quarter of its step early is on
      // time (frames come at the loop's own rate, not the schedule's), and a frame
      // drawn for anything else starts it afresh.
      auto schedule = [&](Clock::time_point& due, double seconds) {
        const auto step =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        due = std::clamp(due + step, now + step - step / 4, now + step);
      };
      schedule(idleDue_, renderer_.IdleFrameSeconds());
      schedule(slowIdleDue_, renderer_.SlowIdleFrameSeconds());
    }
  }
  // The next frame's pointer positions are relative to the view just drawn.
  pointer_.SetViewSize({renderer_.View().width, renderer_.View().height});
  ++result_.frames;
  if (options_.afterFrame && !options_.afterFrame(result_.frames, cost)) {
    step.ended = true;
    return step;
  }
  // After a frame is on screen, in the time left before the next.
  if (cost.drawn) renderer_.MakeImageAhead();
  return step;
}

}  // namespace platform
