// A board at rest: level_005, whose belt runs, drawn
// by DrawIfChanged at 540x960 under a private Xvfb with software OpenGL, as the game
// loop draws it. The argument: 0 draws each changed frame whole (partialRedrawUpToShare
// 0), 1 only the boxes around what changed, 2 the same into the renderer's own kept
// picture, copied whole to the target each frame (where a window cannot keep it). The
// CPU time is the whole process's (llvmpipe's threads do most of the work); the
// counters say how many frames were drawn, what share of the view they drew again,
// their draw calls and the heap allocations of a frame.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "alloc_counter.h"
#include "engine/world.h"
#include "platform/renderer.h"
#include "window_level.h"

namespace {

void BM_RendererFrameAtRest(benchmark::State& state) {
  bench::LevelWindow level;
  if (auto error = level.Open([&](platform::RenderLook& look) {
        if (state.range(0) == 0) look.partialRedrawUpToShare = 0;
      }))
    return state.SkipWithError(error->c_str());
  platform::Renderer& renderer = level.renderer();
  engine::World& world = level.world();
  renderer.SetTargetKeepsPicture(state.range(0) != 2);

  const platform::RenderOptions options;
  // Past the opening: the passengers have walked in and the lists are sized; the
  // images play may show are made after drawn frames, as the game loop makes them.
  for (int i = 0; i < 600; ++i) {
    world.Frame(1.0 / 60);
    if (renderer.DrawIfChanged(world, 540, 960, options)) renderer.MakeImageAhead();
  }
  uint64_t allocations = 0;
  int64_t frames = 0, drawn = 0, drawCalls = 0;
  double area = 0;
  for (auto _ : state) {
    world.Frame(1.0 / 60);
    const uint64_t before = bench::AllocationCount();
    const bool drew = renderer.DrawIfChanged(world, 540, 960, options);
    glFinish();  // the frame's rasterising, done in llvmpipe's threads, counts here
    allocations += bench::AllocationCount() - before;
    ++frames;
    if (!drew) continue;
    ++drawn;
    drawCalls += renderer.Stats().drawCalls;
    for (const platform::PixelRect& r : renderer.DrawnRects()) area += r.width * r.height;
  }
  const auto n = static_cast<double>(frames > 0 ? frames : 1);
  const auto d = static_cast<double>(drawn > 0 ? drawn : 1);
  state.counters["drawn_share"] = static_cast<double>(drawn) / n;
  state.counters["redrawn_view_share"] = area / (540.0 * 960.0) / d;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / d;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_RendererFrameAtRest)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->MeasureProcessCPUTime();

}  // namespace
