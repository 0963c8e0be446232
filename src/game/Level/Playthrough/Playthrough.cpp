#include "Level/Playthrough/Playthrough.h"

#include <algorithm>
#include <memory>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "Level/Playthrough/BoardChecks.h"
#include "Level/Playthrough/Players.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

using End = PlaythroughResult::End;

constexpr double kShortestStep = 1.0 / 240.0;
constexpr double kLongestStep = 1.0 / 20.0;
// How long the board is watched after the run's end, untouched: longer than a boat
// takes to reach a dock, so that whatever was on its way has arrived.
constexpr double kSettleSeconds = 2.0;

// Where the run stands after each frame.
struct Watch {
  bool outOfSpace = false;
  std::vector<std::string> faults;
};

// An empty queue is not enough: a boat still active in the hierarchy keeps the run going, so the
// board is checked until the last one is gone.
bool Cleared(const LevelScene& scene) {
  if (!scene.queue->ListNpc.empty()) return false;
  for (const BoatConfiguration* boat : LevelBoats(scene))
    if (boat->Owner().ActiveInHierarchy()) return false;
  return true;
}

// The players ask for no ad: no extra dock may open, as a revive or a purchase, and no
// boat may be lifted to the VIP dock, in play or after the end.
void CheckNoBooster(const LevelScene& scene, const std::vector<ETypeOfSlot>& kinds,
                    std::vector<std::string>& faults) {
  for (size_t i = 0; i < scene.docks.size() && i < kinds.size(); ++i) {
    const SlotSO& slot = *scene.docks[i].slot;
    if (kinds[i] == ETypeOfSlot::Ads && slot.TypeOfSlot != ETypeOfSlot::Ads)
      faults.push_back("an extra dock opened with no ad watched");
    if (slot.TypeOfSlot == ETypeOfSlot::Vip && slot.IsFullSlot)
      faults.push_back("a boat sent to the VIP dock with no VIP press");
  }
}

// A run ends once: left alone after its end, the board keeps it. Cleared raises no
// out-of-space; out of space stays so, with nobody boarding and nothing cleared (a
// loss that what was on its way undoes is no loss).
void Settle(engine::World& world, LevelScene& scene, End end, Watch& watch,
            const std::function<double()>& step, const std::function<void()>& check) {
  const size_t waiting = scene.queue->ListNpc.size();
  watch.outOfSpace = false;
  const engine::Clock& clock = world.GetClock();
  for (const double until = clock.Time() + kSettleSeconds; clock.Time() < until;) {
    world.Frame(step());
    check();
    if (!watch.faults.empty()) return;
  }
  const std::string was = EndName(end) + ", then ";
  if (end == End::Cleared) {
    if (watch.outOfSpace) watch.faults.push_back(was + "out of space");
    return;
  }
  if (Cleared(scene)) watch.faults.push_back(was + "cleared");
  if (scene.queue->ListNpc.size() != waiting)
    watch.faults.push_back(was + std::to_string(waiting - scene.queue->ListNpc.size()) +
                           " passengers boarded");
  for (std::string& fault : CheckOutOfSpace(scene)) watch.faults.push_back(was + fault);
}

// Why a board that ran out of time is stuck, for the report.
std::string Stalled(const LevelScene& scene, double seconds) {
  int boats = 0, free = 0;
  for (const BoatConfiguration* boat : LevelBoats(scene))
    if (boat->Owner().ActiveInHierarchy()) {
      ++boats;
      free += boat->SeatCount() - boat->CurrentSlot;
    }
  return "neither cleared nor out of space after " + std::to_string(static_cast<int>(seconds)) +
         " s: " + std::to_string(scene.queue->ListNpc.size()) + " waiting, " +
         std::to_string(boats) + " boats on the board with " + std::to_string(free) + " free seats";
}

}  // namespace

std::string FpsName(int fps) {
  return fps == kIrregularFps ? std::string("irregular") : std::to_string(fps) + " fps";
}

std::string PlayerName(Player player) {
  return player == Player::Greedy ? "greedy" : "random";
}

std::string EndName(End end) {
  switch (end) {
    case End::Cleared:
      return "cleared";
    case End::OutOfSpace:
      return "out of space";
    case End::TimedOut:
      return "timed out";
    case End::Fault:
      return "fault";
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler can warn
  // when a new one is not handled.
  return "?";
}

PlaythroughResult Play(const std::filesystem::path& contentDir, const PlaythroughSpec& spec) {
  PlaythroughResult result;
  // Fresh content every run: the shared assets carry colours and counts from one
  // level to the next, and a run must not depend on the ones before it.
  std::unique_ptr<LevelAssets> assets = LevelAssets::Load(contentDir);
  Watch watch;
  {
    engine::World world(spec.seed);
    LevelScene scene = BuildLevelScene(world, *assets);
    std::vector<std::string> errors = StartLevel(scene, *spec.level);
    if (!errors.empty()) {
      result.faults = std::move(errors);
      return result;
    }
    result.passengers = static_cast<int>(scene.queue->ListNpc.size());
    const engine::ListenerKey key = engine::ListenerKey::Of(&watch, 0);
    assets->channels.outOfSpace.OnEventRaised.Add(key, [&watch, &scene] {
      watch.outOfSpace = true;
      for (std::string& fault : CheckOutOfSpace(scene)) watch.faults.push_back(std::move(fault));
    });

    BoardPlayer player(spec.player, spec.seed, spec.maxShuffles);
    BoardCheck checkBoard;
    uint64_t jitter = spec.seed ^ 0xD1B54A32D192ED03ull;
    auto step = [&] {
      if (spec.fps != kIrregularFps) return 1.0 / std::max(1, spec.fps);
      uint64_t z = (jitter += 0x9E3779B97F4A7C15ull);  // splitmix64
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      return kShortestStep + (kLongestStep - kShortestStep) * double(z >> 11) * 0x1.0p-53;
    };
    const engine::Clock& clock = world.GetClock();
    std::vector<ETypeOfSlot> kinds;
    for (const DockNode& dock : scene.docks) kinds.push_back(dock.slot->TypeOfSlot);
    auto check = [&] {
      for (std::string& fault : checkBoard(scene, result.passengers))
        watch.faults.push_back(std::move(fault));
      CheckNoBooster(scene, kinds, watch.faults);
    };
    End end = End::TimedOut;
    world.Frame(step());  // taps come after the scene's first frame, as a player's would
    while (clock.Time() < spec.maxSeconds) {
      player.Act(scene, clock.Time());
      world.Frame(step());
      check();
      if (!watch.faults.empty()) {
        end = End::Fault;
        break;
      }
      if (watch.outOfSpace) {
        end = End::OutOfSpace;
        break;
      }
      if (Cleared(scene)) {
        end = End::Cleared;
        break;
      }
    }
    result.seconds = clock.Time();
    result.taps = player.Taps();
    result.shuffles = player.Shuffles();
    if (end == End::TimedOut) watch.faults.push_back(Stalled(scene, result.seconds));
    if (end == End::Cleared || end == End::OutOfSpace) {
      Settle(world, scene, end, watch, step, check);
      if (!watch.faults.empty()) end = End::Fault;
    }
    result.end = end;
    assets->channels.outOfSpace.OnEventRaised.Remove(key);
  }  // the scene goes before the content its objects listen to
  result.faults = std::move(watch.faults);
  return result;
}

std::string SoakRun::Describe() const {
  std::string text = level + " " + PlayerName(spec.player) + " " + FpsName(spec.fps) + " seed " +
                     std::to_string(spec.seed) + ": " + EndName(result.end) + " after " +
                     std::to_string(static_cast<int>(result.seconds)) + " s, " +
                     std::to_string(result.taps) + " taps, " + std::to_string(result.shuffles) +
                     " shuffles";
  for (const std::string& fault : result.faults) text += "\n  " + fault;
  return text;
}

void Soak(const std::filesystem::path& contentDir, const SoakSpec& spec,
          const std::function<void(const SoakRun&)>& onRun) {
  // These assets only supply the list of levels, since Play loads its own. They must outlive the
  // loop because each spec points into the list.
  const std::unique_ptr<LevelAssets> assets = LevelAssets::Load(contentDir);
  for (const LevelText& level : assets->levelMap.LevelMapDataList)
    for (Player player : spec.players)
      for (int fps : spec.fps)
        for (int i = 0; i < spec.seedsPerCase; ++i) {
          // The level pointer in the run's spec is valid only until Soak returns, so a callback
          // that keeps the run must not follow it later.
          SoakRun run;
          run.level = std::filesystem::path(level.name).filename().string();
          run.spec.level = &level;
          // Each combination gets the same seeds: from 1 with three per case, 1, 2 and 3.
          run.spec.seed = spec.firstSeed + static_cast<uint64_t>(i);
          run.spec.player = player;
          run.spec.fps = fps;
          run.result = Play(contentDir, run.spec);
          onRun(run);
        }
}
