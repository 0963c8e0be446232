#pragma once
// The windowed frame loop: events, one world frame, drawing, and a sleep until the
// next frame is due at the clock's target frame rate (no spinning: a board at rest
// costs the frame's work and nothing more). In the page the browser calls each frame
// (web/game_loop.cpp) and RunLoop returns at once. A screenshot run draws its frames at a
// fixed step as fast as it can, off screen, and writes the last one to a PNG.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/renderer.h"

namespace engine {
class World;
}

namespace platform {

class Window;

// CPU seconds the loop's own thread spent on the parts of one frame (drawing includes
// what the GL driver does on this thread; a software driver's worker threads are not
// counted here).
struct FrameCost {
  double world = 0;       // the world's frame: input, game logic, tweens, physics
  double draw = 0;        // building and issuing the draw calls
  double present = 0;     // handing the picture to the window
  bool drawn = false;     // false: hidden, or the window kept showing the last frame
  double drawnShare = 0;  // of the drawable's pixels drawn again (1: the whole of it)
};

struct LoopOptions {
  int64_t maxFrames = 0;  // 0: until the window is closed
  // Written after the last frame; requires maxFrames > 0.
  std::optional<std::filesystem::path> screenshot;
  int screenshotWidth = 540;
  int screenshotHeight = 960;
  RenderOptions render;
  // While it points to true, every visible frame is drawn, changed or not (benchmarks).
  const bool* alwaysDraw = nullptr;
  // Runs one world frame given the wall time since the last; none: world.Frame(seconds).
  // A recorded run goes through its session here, a replay takes its recorded steps.
  std::function<void(double seconds)> frame;
  // Called after each frame with its number (from 1); returning false ends the run.
  std::function<bool(int64_t frame, const FrameCost& cost)> afterFrame;
  // Called once a frame is drawn and before it is shown, with the drawn size: what
  // the renderer reads back now is the frame the player sees.
  std::function<void(int width, int height)> afterDraw;
  // Asked before each visible frame: true draws it even when nothing changed.
  std::function<bool()> wantsDraw;
  // Held for as long as the loop runs: where the browser calls the frames (the page),
  // RunLoop returns before the first, and what the loop and its callbacks use must live
  // on in here. Released after the last frame.
  std::shared_ptr<void> owner;
};

struct LoopResult {
  int64_t frames = 0;
  int64_t drawn = 0;    // frames drawn and presented; the others showed the last again
  bool goesOn = false;  // the browser runs the frames from now on (the page)
  std::optional<std::string> error;
};

LoopResult RunLoop(engine::World& world, Window& window, Renderer& renderer,
                   const LoopOptions& options);

}  // namespace platform
