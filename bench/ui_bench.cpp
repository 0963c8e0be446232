// The interface's share of a frame: laying out a booster bar, a message bar and an
// open popup (about 40 elements) and the pointer-over-interface test a tap makes.

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

// One world holding a whole screen of interface, built in the constructor so that each benchmark
// has its own before timing starts. A single canvas carries a bar with four buttons, a second bar,
// and a backdrop that is the popup's parent.
struct Screen {
  engine::World world{1};
  Screen() {
    // The same 540 by 960 that the benchmarks pass to Layout, so pointer positions and placements
    // refer to one view size.
    engine::Pointer(world).SetViewSize({540, 960});
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::UiCanvas>();
    // Hands back the new object, so a caller can add more components to it or use its transform as
    // the next parent.
    auto add = [&](engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 at,
                   engine::Vec2 size) -> engine::GameObject& {
      engine::GameObject& o = world.CreateObject("e", &parent);
      o.AddComponent<engine::UiRect>().Place(anchor, at, size);
      o.AddComponent<engine::UiImage>();
      return o;
    };
    engine::GameObject& bar = add(canvas.GetTransform(), {0.5f, 1}, {0, -70}, {540, 140});
    // Offsets from the bar's middle run -180, -60, 60, 180: a step of 120 with buttons 100 wide
    // leaves gaps of 20.
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& b =
          add(bar.GetTransform(), {0.5f, 0.5f}, {-180.f + 120 * i, 0}, {100, 100});
      b.AddComponent<engine::UiButton>();
      add(b.GetTransform(), {0.5f, 0.5f}, {0, -10}, {60, 60});
      world.CreateObject("label", &b.GetTransform()).AddComponent<engine::UiText>().text = "Sort";
    }
    add(canvas.GetTransform(), {0.5f, 0}, {0, 80}, {500, 60});
    engine::GameObject& backdrop = add(canvas.GetTransform(), {0, 0}, {0, 0}, {0, 0});
    backdrop.GetComponent<engine::UiRect>()->Stretch();
    engine::GameObject& popup = add(backdrop.GetTransform(), {0.5f, 0.5f}, {0, 0}, {440, 520});
    // Rows 30 high at a step of 38 leave gaps of 8; the last offset is 40 + 38 * 11 = 458, within
    // the popup's 520.
    for (int i = 0; i < 12; ++i)
      add(popup.GetTransform(), {0.5f, 0}, {0, 40.f + 38 * i}, {360, 30});
    add(popup.GetTransform(), {0.5f, 1}, {-100, -60}, {160, 70}).AddComponent<engine::UiButton>();
    add(popup.GetTransform(), {0.5f, 1}, {100, -60}, {160, 70}).AddComponent<engine::UiButton>();
  }
};

void BM_UiLayout(benchmark::State& state) {
  Screen screen;
  engine::UiSystem& ui = engine::Ui(screen.world);
  for (auto _ : state) benchmark::DoNotOptimize(ui.Layout({540, 960}));
  // Counted by one more layout after the loop, which adds nothing to the measured time.
  state.counters["elements"] = static_cast<double>(ui.Layout({540, 960}).size());
}
BENCHMARK(BM_UiLayout);

// As the renderer lays it out each frame: into a list it keeps.
void BM_UiLayoutReused(benchmark::State& state) {
  Screen screen;
  engine::UiSystem& ui = engine::Ui(screen.world);
  std::vector<engine::UiPlacement> placed;
  // A first layout grows `placed` before counting starts, so the loop reports what repeated calls
  // allocate and not the list's first growth.
  ui.Layout({540, 960}, placed);
  uint64_t allocations = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    const uint64_t before = bench::ThreadAllocationCount();
    ui.Layout({540, 960}, placed);
    allocations += bench::ThreadAllocationCount() - before;
    ++calls;
    benchmark::DoNotOptimize(placed.data());
  }
  state.counters["allocations_per_call"] =
      calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
}
BENCHMARK(BM_UiLayoutReused);

void BM_PointerOverUi(benchmark::State& state) {
  Screen screen;
  // Close to the middle of the view, (270, 480), where the popup is anchored. The move is only
  // queued, so a frame has to run before the test.
  engine::Pointer(screen.world).QueueMove({270, 500});
  screen.world.Frame(1.0 / 60);
  // One untimed call first, to keep any first-use cost out of the loop's time and allocation
  // count.
  benchmark::DoNotOptimize(engine::IsPointerOverUI(screen.world));
  uint64_t allocations = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    const uint64_t before = bench::ThreadAllocationCount();
    benchmark::DoNotOptimize(engine::IsPointerOverUI(screen.world));
    allocations += bench::ThreadAllocationCount() - before;
    ++calls;
  }
  state.counters["allocations_per_call"] =
      calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
}
BENCHMARK(BM_PointerOverUi);

}  // namespace
