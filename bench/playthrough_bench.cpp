// One whole headless playthrough of the largest level a greedy player clears, by a fixed tap
// sequence, reported as game seconds simulated per wall second. The sequence is found once, before
// timing, by a greedy player: it taps a boat whose way out is clear and whose colour the queue
// needs soonest, whenever an ordinary dock is free.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "Level/LevelAssets.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/SO/SlotSO.h"
#include "app/sim/session.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;
constexpr double kStep = 1.0 / 60.0;
constexpr double kLimit = 600.0;
constexpr double kThinkEvery = 0.25;

struct Tap {
  double at;
  std::string boat;
};

// The levels, largest first.
std::vector<const LevelText*> BySize(const LevelAssets& assets) {
  std::vector<const LevelText*> levels;
  for (const LevelText& level : assets.levelMap.LevelMapDataList) levels.push_back(&level);
  std::stable_sort(levels.begin(), levels.end(), [](const LevelText* a, const LevelText* b) {
    return a->text.size() > b->text.size();
  });
  return levels;
}

int FreeDocks(app::LevelSession& session) {
  int free = 0;
  for (const DockNode& d : session.Scene().docks)
    free += d.slot->TypeOfSlot == ETypeOfSlot::Free && !d.slot->IsFullSlot;
  return free;
}

bool WayOut(BoatBehaviour& boat) {
  auto hit = boat.CastAhead();
  return hit && hit->Tag() != "Boat";
}

// The colours the queue needs, in the order it needs them: walking the queue from
// the head, seats already on their way (boats sent to docks) cover passengers, and
// each passenger left over asks for a boat of its colour.
std::vector<const TargetColorSO*> NeededColours(app::LevelSession& session) {
  std::vector<std::pair<const TargetColorSO*, int>> seats;
  for (BoatConfiguration* boat : session.Boats()) {
    auto* behaviour = boat->Owner().GetComponent<BoatBehaviour>();
    if (boat->Owner().ActiveInHierarchy() && behaviour && behaviour->IsMovingToDestination())
      seats.emplace_back(boat->Color, boat->SeatCount() - boat->CurrentSlot);
  }
  std::vector<const TargetColorSO*> needed;
  for (const NpcConfiguration* npc : session.Scene().queue->ListNpc) {
    auto covered = std::find_if(seats.begin(), seats.end(), [npc](const auto& s) {
      return s.first == npc->ColorSO && s.second > 0;
    });
    if (covered != seats.end()) {
      --covered->second;
    } else if (std::find(needed.begin(), needed.end(), npc->ColorSO) == needed.end()) {
      needed.push_back(npc->ColorSO);
    }
  }
  return needed;
}

// The next boat the greedy player would tap, or nothing: one of the colour the
// queue needs first; another needed colour only while two ordinary docks are free,
// so the board cannot fill up with boats the head passenger does not want.
BoatConfiguration* Choose(app::LevelSession& session) {
  const int free = FreeDocks(session);
  if (free == 0) return nullptr;
  const std::vector<const TargetColorSO*> needed = NeededColours(session);
  BoatConfiguration* best = nullptr;
  size_t bestRank = SIZE_MAX;
  for (BoatConfiguration* boat : session.Boats()) {
    auto* behaviour = boat->Owner().GetComponent<BoatBehaviour>();
    if (!boat->Owner().ActiveInHierarchy() || !behaviour || !behaviour->CanMoving()) continue;
    if (boat->GetTransform().Position().y < session.Scene().waterLevel) continue;
    if (!WayOut(*behaviour)) continue;
    const size_t rank =
        static_cast<size_t>(std::find(needed.begin(), needed.end(), boat->Color) - needed.begin());
    if (rank < needed.size() && rank < bestRank) {
      bestRank = rank;
      best = boat;
    }
  }
  if (bestRank > 0 && free < 2) return nullptr;
  return best;
}

std::vector<Tap> FindTaps(const LevelText& level, bool* cleared) {
  app::LevelSession session(kContent, 1);
  session.Load(level);
  std::vector<Tap> taps;
  double nextThink = 0;
  const engine::Clock& clock = session.World().GetClock();
  session.Frame(kStep);  // taps come after the scene's first frame, as a player's would
  while (clock.Time() < kLimit && !session.Cleared()) {
    if (clock.Time() >= nextThink) {
      nextThink = clock.Time() + kThinkEvery;
      if (BoatConfiguration* boat = Choose(session)) {
        taps.push_back({clock.Time(), boat->Owner().Name()});
        session.TapBoat(boat->Owner().Name());
      }
    }
    session.Frame(kStep);
  }
  *cleared = session.Cleared();
  return taps;
}

void BM_PlaythroughLargestLevel(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  auto assets = LevelAssets::Load(kContent);
  // The largest level the greedy player clears.
  bool cleared = false;
  std::vector<Tap> taps;
  LevelText level;
  for (const LevelText* candidate : BySize(*assets)) {
    taps = FindTaps(*candidate, &cleared);
    level = *candidate;
    if (cleared) break;
  }
  if (!cleared) state.SkipWithError("the greedy player clears no level");
  double gameSeconds = 0;
  for (auto _ : state) {
    app::LevelSession session(kContent, 1);
    session.Load(level);
    size_t next = 0;
    const engine::Clock& clock = session.World().GetClock();
    session.Frame(kStep);
    while (clock.Time() < kLimit && !session.Cleared()) {
      while (next < taps.size() && taps[next].at <= clock.Time())
        session.TapBoat(taps[next++].boat);
      session.Frame(kStep);
    }
    gameSeconds += clock.Time();
  }
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["taps"] = static_cast<double>(taps.size());
  state.SetLabel(std::filesystem::path(level.name).filename().string());
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PlaythroughLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
