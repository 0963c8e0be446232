/*
 * Steps a world by a fixed time per frame, whatever the real time taken, and draws each step off
 * screen. When the frame limit is reached or the afterFrame callback answers false, the last
 * picture is written as a PNG.
 */
#include "engine/input/pointer_input.h"
#include "engine/world.h"
#include "platform/loop_frames.h"
#include "platform/offscreen_target.h"
#include "platform/png_io.h"
#include "platform/window.h"

namespace platform {

LoopResult RunScreenshotFrames(engine::World& world, Window& window, Renderer& renderer,
                               const LoopOptions& options) {
  LoopResult result;
  const int w = options.screenshotWidth, h = options.screenshotHeight;
  OffscreenTarget target(w, h);
  if (!target.Complete()) {
    result.error = "the OpenGL driver cannot draw off screen at " + std::to_string(w) + "x" +
                   std::to_string(h);
    return result;
  }
  engine::PointerInput& pointer = engine::Pointer(world);
  const int fps = world.GetClock().TargetFrameRate();
  // A target rate of 0 or less counts as 60, so the division stays valid.
  const double step = 1.0 / (fps > 0 ? fps : 60);
  target.Bind();
  for (; result.frames < options.maxFrames; ++result.frames) {
    window.Pump(pointer, renderer.View());
    FrameCost cost;
    double mark = ThreadCpuSeconds();
    world.Frame(step);
    cost.world = ThreadCpuSeconds() - mark;
    mark = ThreadCpuSeconds();
    renderer.Draw(world, w, h, options.render);
    cost.draw = ThreadCpuSeconds() - mark;
    cost.drawn = true;
    if (options.afterDraw) options.afterDraw(w, h);
    pointer.SetViewSize({renderer.View().width, renderer.View().height});
    if (options.afterFrame && !options.afterFrame(result.frames + 1, cost)) {
      // The break skips the loop's own increment: stopping after the third frame must report 3,
      // not 2.
      ++result.frames;
      break;
    }
  }
  // Read while the off-screen target is still bound; options.screenshot must hold a path by here.
  const Image image = renderer.ReadPixels(w, h);
  OffscreenTarget::BindWindow();
  if (auto error = WritePng(*options.screenshot, image)) result.error = *error;
  return result;
}

}  // namespace platform
