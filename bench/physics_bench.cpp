// The physics stage of a busy board: 300 colliders, 200 of them trigger cells and
// 100 solid passengers, 50 of which walk back and forth across cells every frame,
// so every frame has overlaps that end and begin. Reports the heap allocations of a
// steady-state frame, ours and Bullet's (which allocates outside operator new).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"

namespace {

using engine::Vec3;

constexpr int kColumns = 20;
constexpr int kRows = 10;  // 200 trigger cells
constexpr int kPassengers = 100;
constexpr int kWalkers = 50;
constexpr float kSpacing = 2.f;

struct Counter : engine::Component {
  int* reports;
  explicit Counter(int& r) : reports(&r) {}
  void OnTriggerEnter(engine::Collider&) override { ++*reports; }
  void OnTriggerExit(engine::Collider&) override { ++*reports; }
};

Vec3 Cell(int column, int row) {
  return Vec3(static_cast<float>(column) * kSpacing, 0.f, static_cast<float>(row) * kSpacing);
}

struct Board {
  engine::World world{1};
  std::vector<engine::Transform*> walkers;
  std::vector<Vec3> homes;
  int reports = 0;
  int frame = 0;

  Board() {
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        engine::GameObject& cell = world.CreateObject("Cell");
        cell.GetTransform().SetPosition(Cell(column, row));
        cell.AddComponent<Counter>(reports);
        cell.AddComponent<engine::BoxCollider>(Vec3(1.8f, 1.f, 1.8f)).SetTrigger(true);
      }
    for (int i = 0; i < kPassengers; ++i) {
      engine::GameObject& npc = world.CreateObject("Npc");
      const Vec3 home = Cell(i % kColumns, 2 * (i / kColumns));  // every other row
      npc.GetTransform().SetPosition(home);
      npc.AddComponent<engine::SphereCollider>(0.3f);
      if (i % 2 == 0) {
        walkers.push_back(&npc.GetTransform());
        homes.push_back(home);
      }
    }
  }

  // Walkers swing up to two cells either way, in a cycle of 120 frames.
  void Walk() {
    ++frame;
    for (size_t i = 0; i < walkers.size(); ++i) {
      const float phase = 0.05235988f * static_cast<float>(frame) + static_cast<float>(i);
      walkers[i]->SetPosition(homes[i] + Vec3(2.f * kSpacing * std::sin(phase), 0.f, 0.f));
    }
  }
};

void BM_PhysicsStageBusyBoard(benchmark::State& state) {
  Board board;
  engine::PhysicsWorld& physics = engine::Physics(board.world);
  // Two whole walking cycles first: Bullet's pair cache and our lists reach their size.
  for (int i = 0; i < 240; ++i) {
    board.Walk();
    board.world.Frame(1.0 / 60.0);
  }

  uint64_t ours = 0;
  uint64_t bullets = 0;
  int64_t frames = 0;
  const int reportsBefore = board.reports;
  for (auto _ : state) {
    board.Walk();
    const uint64_t beforeOurs = bench::AllocationCount();
    const uint64_t beforeBullets = engine::PhysicsWorld::BulletAllocationCount();
    board.world.Frame(1.0 / 60.0);
    ours += bench::AllocationCount() - beforeOurs;
    bullets += engine::PhysicsWorld::BulletAllocationCount() - beforeBullets;
    ++frames;
  }
  const double perFrame = frames ? 1.0 / static_cast<double>(frames) : 0.0;
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
  state.counters["triggers"] = kRows * kColumns;
  state.counters["moving"] = kWalkers;
  state.counters["overlaps"] = static_cast<double>(physics.OverlapCount());
  state.counters["reports_per_frame"] = (board.reports - reportsBefore) * perFrame;
  // Bullet allocates through malloc, so the process's count holds its allocations too.
  state.counters["allocations_per_frame"] = static_cast<double>(ours) * perFrame;
  state.counters["bullet_allocations_per_frame"] = static_cast<double>(bullets) * perFrame;
}
BENCHMARK(BM_PhysicsStageBusyBoard)->Unit(benchmark::kMicrosecond);

// The boat's look ahead on the same board: a sphere cast across the cells.
void BM_SphereCastAcrossBoard(benchmark::State& state) {
  Board board;
  engine::PhysicsWorld& physics = engine::Physics(board.world);
  board.world.Frame(1.0 / 60.0);
  engine::QueryFilter solids;
  solids.triggers = engine::TriggerQuery::Ignore;
  uint64_t allocations = 0;
  int64_t casts = 0;
  int hits = 0;
  for (auto _ : state) {
    const Vec3 origin(-5.f, 0.f, static_cast<float>(casts % kRows) * 2.f * kSpacing);
    const uint64_t before = bench::AllocationCount();
    auto hit = physics.SphereCast(origin, 0.5f, Vec3(1.f, 0.f, 0.f), 1000.f, solids);
    allocations += bench::AllocationCount() - before;
    hits += hit.has_value();
    ++casts;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = casts ? static_cast<double>(hits) / static_cast<double>(casts) : 0;
  state.counters["allocations_per_cast"] =
      casts ? static_cast<double>(allocations) / static_cast<double>(casts) : 0.0;
}
BENCHMARK(BM_SphereCastAcrossBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
