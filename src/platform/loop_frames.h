#pragma once
// The frames of the windowed loop, one at a time: events, one world frame, drawing when
// the picture changed, and what the loop's options ask after it. The desktop's loop
// sleeps between them until the next is due; the page's is called by the browser once
// per display frame.

#include <chrono>

#include "platform/game_loop.h"

namespace engine {
class PointerInput;
}

namespace platform {

// CPU seconds this thread has spent (0 where the system keeps no such clock).
double ThreadCpuSeconds();

// A screenshot run: maxFrames frames at the clock's fixed step, as fast as they go, drawn
// off screen at the screenshot's size; the last one is written to options.screenshot.
LoopResult RunScreenshotFrames(engine::World& world, Window& window, Renderer& renderer,
                               const LoopOptions& options);

class LoopFrames {
 public:
  using Clock = std::chrono::steady_clock;
  struct Step {
    bool ended = false;    // the window closed, or afterFrame ended the run
    bool visible = false;  // the window was worth drawing this frame
  };

  LoopFrames(engine::World& world, Window& window, Renderer& renderer, const LoopOptions& options);
  Step Next();
  const LoopResult& Result() const { return result_; }
  Clock::time_point Last() const { return last_; }

 private:
  engine::World& world_;
  Window& window_;
  Renderer& renderer_;
  const LoopOptions& options_;
  engine::PointerInput& pointer_;
  Clock::time_point last_;
  // When a frame whose only changes are idle loops may next be drawn.
  Clock::time_point idleDue_;
  Clock::time_point slowIdleDue_;  // and one whose idle loops lag by under a pixel
  LoopResult result_;
};

}  // namespace platform
