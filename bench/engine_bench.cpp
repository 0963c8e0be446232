// Frame cost of a populated world: 1,000 objects with three components each and
// 500 live routines, plus the heap allocations a steady-state frame makes.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/world.h"

namespace {

// Turns by a fixed step each update, whatever the frame time, so the transform changes every frame
// and no frame finds it idle.
struct Spin : engine::Component {
  void Update() override {
    engine::Transform& t = GetTransform();
    t.SetLocalEulerAngles(t.LocalEulerAngles() + engine::Vec3(0.f, 1.f, 0.f));
  }
};

struct Drift : engine::Component {
  void Update() override {
    engine::Transform& t = GetTransform();
    // Scaled by the frame's delta time: 60 frames of 1/60 s add up to 1 unit of z.
    t.SetLocalPosition(t.LocalPosition() +
                       engine::Vec3(0.f, 0.f, GetWorld().GetClock().DeltaTime()));
  }
};

struct Watch : engine::Component {
  float seen = 0.f;
  void LateUpdate() override { seen += GetTransform().Position().z; }
};

// Never returns, so the number of live routines holds steady while frames are timed. It keeps a
// reference to the world, which must outlive it.
engine::Routine Pulse(engine::World& world, int index) {
  while (true) {
    // Even indices sleep 0.050 to 0.056 s, odd ones resume next frame. Index 8 gives 8 % 7 = 1, so
    // 0.051 s; the spread keeps the sleepers from all sharing one wait.
    if (index % 2 == 0)
      co_await engine::WaitForSeconds{0.05f + 0.001f * static_cast<float>(index % 7)};
    else
      co_await engine::NextFrame{};
    benchmark::DoNotOptimize(world.GetClock().FrameCount());
  }
}

void BM_FramePopulatedWorld(benchmark::State& state) {
  engine::World world(1);
  engine::GameObject& board = world.CreateObject("Board");
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& go = world.CreateObject("Boat", &board.GetTransform());
    go.AddComponent<Spin>();
    go.AddComponent<Drift>();
    Watch& watch = go.AddComponent<Watch>();
    // Indices 0 to 499 give 250 sleepers and 250 every-frame routines.
    if (i < 500) watch.StartRoutine(Pulse(world, i));
  }
  for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60.0);  // past the first frame and its Starts

  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    // Process-wide count, so allocations on any thread during the frame are included.
    const uint64_t before = bench::AllocationCount();
    world.Frame(1.0 / 60.0);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["objects"] = 1000;
  state.counters["components"] = static_cast<double>(world.LiveComponentCount());
  state.counters["routines"] = static_cast<double>(world.Routines().Count());
  state.counters["allocations_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_FramePopulatedWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
