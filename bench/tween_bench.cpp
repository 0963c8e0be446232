// Frame cost of the tween stage with a full queue walking in: 500 live path tweens
// (10 samples per segment, looking ahead along the path, an update callback each),
// and the heap allocations a steady-state frame makes (the goal is none).

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace {

constexpr int kTweens = 500;
constexpr double kFrame = 1.0 / 60.0;

// A walkway of eight points, shifted per passenger so no two paths are alike.
std::vector<engine::Vec3> Walkway(int i) {
  const float x = static_cast<float>(i % 25);
  const float z = static_cast<float>(i / 25);
  return {{x + 1.f, 0.f, z},       {x + 2.f, 0.f, z + 3.f},  {x + 6.f, 0.f, z + 3.5f},
          {x + 7.f, 0.f, z + 9.f}, {x + 3.f, 0.f, z + 12.f}, {x - 4.f, 0.f, z + 12.f},
          {x - 5.f, 0.f, z + 6.f}, {x - 9.f, 0.f, z + 5.f}};
}

struct PathScene {
  engine::World world{1};
  engine::TweenSystem& tweens = engine::Tweens(world);
  int updates = 0;

  explicit PathScene(engine::PathKind kind) {
    tweens.SetCapacity({500, 50});
    engine::GameObject& queue = world.CreateObject("Queue");
    for (int i = 0; i < kTweens; ++i) {
      engine::Transform& t = world.CreateObject("Passenger", &queue.GetTransform()).GetTransform();
      // Long enough to stay live for the whole run.
      tweens.MovePath(t, Walkway(i), 1e6f, kind)
          .SetLookAhead(0.01f)
          .OnUpdate([this] { ++updates; })
          .OnComplete([this] { --updates; });
    }
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);  // started: paths built, first frames run
  }
};

void Report(benchmark::State& state, const PathScene& scene, uint64_t allocations, int64_t frames) {
  state.counters["tweens"] = static_cast<double>(scene.tweens.ActiveTweens());
  state.counters["allocations_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  benchmark::DoNotOptimize(scene.updates);
}

// The tween stage alone: one TweenSystem step.
void BM_TweenStep500Paths(benchmark::State& state) {
  PathScene scene(static_cast<engine::PathKind>(state.range(0)));
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    scene.tweens.Advance(static_cast<float>(kFrame), static_cast<float>(kFrame));
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  Report(state, scene, allocations, frames);
}
BENCHMARK(BM_TweenStep500Paths)
    ->ArgName("catmull_rom")
    ->Arg(static_cast<int>(engine::PathKind::Linear))
    ->Arg(static_cast<int>(engine::PathKind::CatmullRom))
    ->Unit(benchmark::kMicrosecond);

// A whole world frame around it: the objects' placement caches, the stage call.
void BM_WorldFrame500Paths(benchmark::State& state) {
  PathScene scene(engine::PathKind::CatmullRom);
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    scene.world.Frame(kFrame);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  Report(state, scene, allocations, frames);
}
BENCHMARK(BM_WorldFrame500Paths)->Unit(benchmark::kMicrosecond);

// Churn: 500 short path tweens started and run to their end, over and over, as a
// long queue moving up does. Records are reused, so once warm, starting a tween
// should not allocate either.
void BM_Start500PathsAndFinish(benchmark::State& state) {
  engine::World world(1);
  engine::TweenSystem& tweens = engine::Tweens(world);
  tweens.SetCapacity({500, 50});
  std::vector<engine::Transform*> nodes;
  std::vector<std::vector<engine::Vec3>> paths;
  for (int i = 0; i < kTweens; ++i) {
    nodes.push_back(&world.CreateObject("Passenger").GetTransform());
    paths.push_back(Walkway(i));
  }
  int completions = 0;
  const auto round = [&] {
    for (int i = 0; i < kTweens; ++i)
      tweens
          .MovePath(*nodes[static_cast<size_t>(i)], paths[static_cast<size_t>(i)], 0.05f,
                    engine::PathKind::CatmullRom)
          .SetLookAhead(0.01f)
          .OnComplete([&completions] { ++completions; });
    for (int f = 0; f < 4; ++f) world.Frame(kFrame);  // 0.05 s: all done
  };
  round();  // warm: every record has held a path this long
  uint64_t allocations = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    round();
    allocations += bench::AllocationCount() - before;
    ++rounds;
  }
  state.counters["allocations_per_round"] =
      rounds ? static_cast<double>(allocations) / static_cast<double>(rounds) : 0.0;
  state.counters["live_after"] = static_cast<double>(tweens.ActiveTweens());
  benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_Start500PathsAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
