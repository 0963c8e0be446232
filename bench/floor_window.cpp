// The floor under the windowed game's figures: a bare SDL2 window with an OpenGL 3.3
// core context, made as the game makes its own, that clears and swaps. It runs as
// `dockside bench-window` does (a first frame, busy frames uncapped, then frames at
// the 60 frames/s cap) and prints the same lines, so tools/bench-window can set the
// game's figures beside these in one run.

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "app/process_figures.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  long frames = 300;
  double idleSeconds = 10;
};

// Reads flag and value pairs, the inner ++i stepping over the value. A flag without a value, an
// unknown flag or a malformed number returns false, and main then prints the usage and exits with
// 2. A repeated flag keeps its last value.
bool ParseArgs(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    if (arg == "--frames") {
      options.frames = std::strtol(argv[++i], &end, 10);
      // Trailing characters fail, so "300x" is refused. An empty value parses as 0 and fails the
      // range test.
      if (*end != '\0' || options.frames <= 0) return false;
    } else if (arg == "--idle-seconds") {
      options.idleSeconds = std::strtod(argv[++i], &end);
      // Written as a negated >= so that NaN, which strtod accepts, is refused along with negative
      // values.
      if (*end != '\0' || !(options.idleSeconds >= 0)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Drains the event queue once a frame and returns false at a quit request, which ends whichever
// loop is running and skips the later ones.
bool Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    if (event.type == SDL_QUIT) return false;
  return true;
}

void DrawFrame(SDL_Window* window) {
  glClearColor(0.2f, 0.45f, 0.6f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(stderr, "usage: floor_window [--frames N] [--idle-seconds S]\n");
    return 2;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "floor_window: SDL could not start its video (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window =
      SDL_CreateWindow("Dockside floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "floor_window: no window with an OpenGL 3.3 context (%s)\n",
                 SDL_GetError());
    return 1;
  }
  // With no wait for the display's refresh, the uncapped frames measure the work of clearing and
  // swapping, not the monitor's rate.
  SDL_GL_SetSwapInterval(0);

  // The count includes the first frame drawn below, so the loop starts at 1 and adds 29 more.
  constexpr long kWarmUp = 30;
  DrawFrame(window);
  const std::optional<double> firstFrame = app::SecondsSinceProcessStart();
  bool open = Pump();
  for (long i = 1; open && i < kWarmUp; ++i) {
    DrawFrame(window);
    open = Pump();
  }

  // The starting readings come after the warm-up, which keeps start-up costs out of the per-frame
  // figures.
  const Clock::time_point busyStart = Clock::now();
  const double busyCpuStart = app::ProcessCpuSeconds();
  const std::optional<uint64_t> busyAllocationsStart = app::ProcessAllocations();
  for (long i = 0; open && i < options.frames; ++i) {
    DrawFrame(window);
    open = Pump();
  }
  const double busyWall = std::chrono::duration<double>(Clock::now() - busyStart).count();
  const double busyCpu = app::ProcessCpuSeconds() - busyCpuStart;
  const std::optional<uint64_t> busyAllocationsEnd = app::ProcessAllocations();

  // At rest: the frames the game's loop would give a window that shows something, at
  // its cap, paced by sleeping as it paces them.
  constexpr int kCap = 60;
  // The cast truncates to whole clock ticks: with a nanosecond clock, 1/60 s becomes 16,666,666
  // ns.
  const auto interval =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kCap));
  const Clock::time_point idleStart = Clock::now();
  const double idleCpuStart = app::ProcessCpuSeconds();
  const std::optional<uint64_t> idleAllocationsStart = app::ProcessAllocations();
  Clock::time_point due = idleStart;
  long idleFrames = 0;
  double idleWall = 0;
  while (open && options.idleSeconds > 0) {
    DrawFrame(window);
    open = Pump();
    ++idleFrames;
    idleWall = std::chrono::duration<double>(Clock::now() - idleStart).count();
    // Leaving before the sleep ends the measured span at a finished frame, so idleWall has no
    // trailing wait in it.
    if (idleWall >= options.idleSeconds) break;
    // The deadline advances from the previous deadline, not from now, so small sleep overruns
    // don't add up.
    due += interval;
    const Clock::time_point after = Clock::now();
    // More than one interval behind, the schedule restarts from now instead of rushing out a burst
    // of frames. With due at 100 ms, a frame ending at 110 ms keeps it and sleeps not at all; one
    // ending at 130 ms moves it to 130.
    if (due < after - interval) due = after;
    std::this_thread::sleep_until(due);
  }
  const double idleCpu = app::ProcessCpuSeconds() - idleCpuStart;
  const std::optional<uint64_t> idleAllocationsEnd = app::ProcessAllocations();

  const auto frames = static_cast<double>(options.frames);
  if (firstFrame) std::printf("start to first frame: %.2f ms\n", *firstFrame * 1000);
  // Totals are in seconds, hence the factor of 1000: 300 frames in 0.6 s of wall time print as
  // 2.00 ms and 500.00 frames/s.
  std::printf("cpu per frame, uncapped over %ld frames: %.2f ms (wall %.2f ms, %.2f frames/s)\n",
              options.frames, busyCpu / frames * 1000, busyWall / frames * 1000, frames / busyWall);
  std::printf("peak memory: %.2f MiB\n", app::PeakResidentMiB());
  // No idle frames means no idle span to divide by, as with --idle-seconds 0. Here each capped
  // frame is drawn, so both frame counts are the same number.
  if (idleFrames > 0)
    std::printf(
        "idle cpu at %d frames/s over %.2f s: %.2f %% of one core (%ld frames, %ld of "
        "them drawn)\n",
        kCap, idleWall, idleCpu / idleWall * 100, idleFrames, idleFrames);
  if (busyAllocationsStart && idleFrames > 0)
    std::printf("allocations per frame: uncapped %.2f, at rest %.2f (every thread and library)\n",
                static_cast<double>(*busyAllocationsEnd - *busyAllocationsStart) / frames,
                static_cast<double>(*idleAllocationsEnd - *idleAllocationsStart) /
                    static_cast<double>(idleFrames));
  else
    std::printf("allocations per frame: not counted (tools/bench-window preloads the counter)\n");

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}
