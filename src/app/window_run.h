#pragma once
// The game in a window: opens it, builds the window scene, and runs the frame loop
// until the player closes it, or for a number of frames, or to write a screenshot.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/commands.h"
#include "platform/game_loop.h"

namespace engine {
class World;
}

namespace app {

struct WindowRunOptions {
  int64_t frames = 0;  // 0: until closed
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> levelFile;
  bool sound = true;
  // After each frame (benchmarks measure here); returning false ends the run.
  std::function<bool(engine::World& world, int64_t frame, const platform::FrameCost& cost)>
      afterFrame;
  // Called after each drawn frame with what made it differ from the frame drawn before
  // (Renderer::RedrawReason), before afterFrame; set, it turns that explanation on.
  std::function<void(const std::string& why)> redrawn;
  // The seconds each world frame steps, given the wall time since the last; none: the
  // wall time (a benchmark runs the game ahead of the clock to reach a point sooner).
  std::function<double(double wallSeconds)> frameSeconds;
  // Read after each frame: whether the window should now be hidden (as if minimised).
  const bool* hideWindow = nullptr;
  // Read each frame: while true, every frame is drawn even if it shows nothing new.
  const bool* alwaysDraw = nullptr;
};

// The exit status: 0 done, 1 when the window, the content or the screenshot failed.
int RunWindowed(RunContext& context, const WindowRunOptions& options);

}  // namespace app
