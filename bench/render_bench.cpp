// The windowed game's frame under a private Xvfb with software OpenGL: a level of
// the content drawn off screen at 540x960. Counts the heap allocations a steady
// frame makes: every malloc of the process, the GL driver's threads included, under
// the renderer's draw (with the interface it draws), and the world's frame of a
// board at rest; the CPU time is the driver's as much as ours.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "alloc_counter.h"
#include "engine/world.h"
#include "platform/renderer.h"
#include "window_level.h"

namespace {

void BM_RendererSteadyFrame(benchmark::State& state) {
  bench::LevelWindow level;
  if (auto error = level.Open()) return state.SkipWithError(error->c_str());
  platform::Renderer& renderer = level.renderer();
  engine::World& world = level.world();
  const platform::RenderOptions options;
  // Past the opening: the first frames load textures and size the reused lists, and
  // the first bubbles and checks of the board fill the pools of routine frames.
  // The images play may show are made one a frame after the first, as the game loop
  // makes them.
  for (int i = 0; i < 600; ++i) {
    world.Frame(1.0 / 60);
    renderer.Draw(world, 540, 960, options);
    renderer.MakeImageAhead();
  }
  uint64_t drawAllocations = 0, worldAllocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    // The world's frame is this thread's (the driver's threads are idle after the
    // last frame's glFinish).
    uint64_t before = bench::ThreadAllocationCount();
    world.Frame(1.0 / 60);
    worldAllocations += bench::ThreadAllocationCount() - before;
    before = bench::AllocationCount();
    renderer.Draw(world, 540, 960, options);
    renderer.MakeImageAhead();
    glFinish();  // what the driver's threads allocate for this frame counts here
    drawAllocations += bench::AllocationCount() - before;
    ++frames;
  }
  const auto n = static_cast<double>(frames > 0 ? frames : 1);
  state.counters["draw_allocations_per_frame"] = static_cast<double>(drawAllocations) / n;
  state.counters["world_allocations_per_frame"] = static_cast<double>(worldAllocations) / n;
  state.counters["images_made_ahead"] = static_cast<double>(renderer.ImagesMadeAhead());
  state.counters["meshes"] = renderer.Stats().meshes;
  state.counters["draw_calls"] = renderer.Stats().drawCalls;
}
BENCHMARK(BM_RendererSteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
