#include "Level/Playthrough/Players.h"

#include <algorithm>
#include <vector>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "GameController.h"
#include "Level/LevelScene.h"
#include "Level/Playthrough/BoardChecks.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/transform.h"

namespace {

// A player's pace: seconds between two thoughts. The random player is sometimes
// very quick, as an impatient user is.
constexpr double kRandomPace[2] = {0.05, 1.2};
constexpr double kGreedyPace[2] = {0.15, 0.6};
constexpr double kShuffleChance = 1.0 / 40.0;
// A greedy player with nothing good to tap gives in after this long.
constexpr double kGreedyPatience = 5.0;

BoatBehaviour* Mover(BoatConfiguration* boat) {
  return boat->Owner().GetComponent<BoatBehaviour>();
}

}  // namespace

bool Tappable(const LevelScene& scene, BoatConfiguration* boat) {
  BoatBehaviour* mover = Mover(boat);
  return boat->Owner().ActiveInHierarchy() && mover && mover->CanMoving() &&
         boat->GetTransform().Position().y >= scene.waterLevel;
}

bool WayOut(BoatConfiguration* boat) {
  auto hit = Mover(boat)->CastAhead();
  return hit && hit->Tag() != "Boat";
}

int FreeDocks(const LevelScene& scene) {
  int free = 0;
  for (const DockNode& d : scene.docks)
    free += d.slot && d.slot->TypeOfSlot == ETypeOfSlot::Free && !d.slot->IsFullSlot;
  return free;
}

std::vector<const TargetColorSO*> NeededColours(const LevelScene& scene) {
  std::vector<std::pair<const TargetColorSO*, int>> seats;
  for (BoatConfiguration* boat : LevelBoats(scene)) {
    BoatBehaviour* mover = Mover(boat);
    if (boat->Owner().ActiveInHierarchy() && mover && mover->IsMovingToDestination())
      seats.emplace_back(boat->Color, boat->SeatCount() - boat->CurrentSlot);
  }
  std::vector<const TargetColorSO*> needed;
  for (const NpcConfiguration* npc : scene.queue->ListNpc) {
    auto covered = std::find_if(seats.begin(), seats.end(), [npc](const auto& s) {
      return s.first == npc->ColorSO && s.second > 0;
    });
    if (covered != seats.end())
      --covered->second;
    else if (std::find(needed.begin(), needed.end(), npc->ColorSO) == needed.end())
      needed.push_back(npc->ColorSO);
  }
  return needed;
}

BoardPlayer::BoardPlayer(Player kind, uint64_t seed, int maxShuffles)
    : kind_(kind),
      state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull),
      maxShuffles_(maxShuffles) {}

// splitmix64: small, fast and the same on every machine.
uint64_t BoardPlayer::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double BoardPlayer::Uniform(double low, double high) {
  return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

void BoardPlayer::Act(LevelScene& scene, double now) {
  if (now < nextThink_) return;
  const double* pace = kind_ == Player::Greedy ? kGreedyPace : kRandomPace;
  nextThink_ = now + Uniform(pace[0], pace[1]);
  if (shuffles_ < maxShuffles_ && !scene.queue->ListNpc.empty() && Uniform(0, 1) < kShuffleChance) {
    Shuffle(scene);
    return;
  }
  BoatConfiguration* boat =
      kind_ == Player::Greedy ? ChooseGreedy(scene, now) : ChooseRandom(scene);
  if (!boat) return;
  ++taps_;
  lastTap_ = now;
  Mover(boat)->Move();
}

BoatConfiguration* BoardPlayer::ChooseRandom(LevelScene& scene) {
  std::vector<BoatConfiguration*> boats;
  for (BoatConfiguration* boat : LevelBoats(scene))
    if (Tappable(scene, boat)) boats.push_back(boat);
  if (boats.empty()) return nullptr;
  return boats[static_cast<size_t>(Next() % boats.size())];
}

// A boat of the colour needed first; one needed later only while two ordinary
// docks are free, so that the board does not fill with boats the head does not
// want; and when nothing good has turned up for a while, any boat that can leave.
BoatConfiguration* BoardPlayer::ChooseGreedy(LevelScene& scene, double now) {
  const int free = FreeDocks(scene);
  if (free == 0) return nullptr;
  const std::vector<const TargetColorSO*> needed = NeededColours(scene);
  std::vector<BoatConfiguration*> clear;
  BoatConfiguration* best = nullptr;
  size_t bestRank = SIZE_MAX;
  for (BoatConfiguration* boat : LevelBoats(scene)) {
    if (!Tappable(scene, boat) || !WayOut(boat)) continue;
    clear.push_back(boat);
    const size_t rank =
        static_cast<size_t>(std::find(needed.begin(), needed.end(), boat->Color) - needed.begin());
    if (rank < needed.size() && rank < bestRank) {
      bestRank = rank;
      best = boat;
    }
  }
  if (best && (bestRank == 0 || free >= 2)) return best;
  if (!clear.empty() && now - lastTap_ > kGreedyPatience)
    return clear[static_cast<size_t>(Next() % clear.size())];
  return nullptr;
}

void BoardPlayer::Shuffle(LevelScene& scene) {
  // As the level controller runs the shuffle booster once its advert has paid.
  scene.groups->ShuffleColorByGroup();
  scene.queue->Shuffle(0);
  ++shuffles_;
}
