// The sort booster of the passenger queue.

#include <algorithm>

#include "Audio/AudioManager.h"
#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Event/RaiseEventSO.h"
#include "GameController.h"
#include "Level/SO/LevelStateSO.h"
#include "Monetization/ApplovinMaxController.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/object.h"
#include "engine/world.h"

namespace {
constexpr int32_t kSortCap = 10;
}

void GameController::SortBooster() {
  // Checked before the ad so that none is shown for a level already over; the reward callback
  // checks again, since the level may end meanwhile.
  if (_levelState && _levelState->IsFinishLevel) return;
  const bool anyTaken = std::any_of(
      _pickupPoints.begin(), _pickupPoints.end(),
      [](const BoatPickupPoint* dock) { return dock && dock->SlotSO && dock->SlotSO->IsFullSlot; });
  if (!anyTaken) {
    if (_showMessageEvent) _showMessageEvent->RaiseEvent("There's no boat to sort", false);
    return;
  }
  KX::Ad::ApplovinMaxController* ads = services::Ads();
  if (!ads) return;
  engine::World& world = GetWorld();
  // The reward may come after this component is destroyed; the Ref then gives null, where a
  // captured this would dangle.
  engine::Ref<GameController> self(this);
  ads->ShowRewardedAd(
      [self, &world] {
        GameController* queue = self.Get();
        // A reward that comes once the level has ended changes nothing.
        if (!queue || (queue->_levelState && queue->_levelState->IsFinishLevel)) return;
        PlaySfx(Sfx_Booster, 1.f);
        tracking::TrackingGABooster(world, "BOOSTER_SORT");
        tracking::TrackingBoosterAction(world, BoosterAction::sort, services::StoredLevel(world));
        tracking::TrackingRewardAdComplete(world);
        queue->Sort(kSortCap);
      },
      [&world] { tracking::TrackingRewardAdFailed(world); }, nullptr);
}

void GameController::Sort(int32_t number) {
  ++BoosterCount;
  int32_t freeSeats = 0;
  for (BoatPickupPoint* dock : _pickupPoints)
    if (dock && dock->SlotSO && dock->SlotSO->IsDocked) freeSeats += dock->SlotValid();
  // Decides only whether another dock is served: with 6, 6 and 4 free seats it is min(16, 10) =
  // 10, c goes 0, 6, 12, and the third dock gets nothing.
  const int32_t cap = std::min(freeSeats, number);
  if (cap >= 1) {
    const auto length = static_cast<int32_t>(ListNpc.size());
    int32_t c = 0;
    for (BoatPickupPoint* dock : _pickupPoints) {
      if (!dock || !dock->SlotSO || !dock->SlotSO->IsDocked || c >= cap || c >= length) continue;
      const int32_t seats = dock->SlotValid();
      if (seats < 1) continue;
      // The cap is not tested inside: the last boat served takes all its seats.
      for (int32_t i = 0; i < seats && c < length; ++i, ++c) {
        TargetColorSO* taken = ListNpc[static_cast<size_t>(c)]->ColorSO;
        ListNpc[static_cast<size_t>(c)]->ChangeColor(dock->Color);
        // Searching from the back, the last passenger wearing the dock's colour takes the old one,
        // so the count of each colour stays the same. Place c already wears the dock's colour:
        // with no match behind it, the search ends there and c gets its old colour back.
        for (size_t k = ListNpc.size(); k-- > 0;) {
          if (ListNpc[k]->ColorSO == dock->Color) {
            ListNpc[k]->ChangeColor(taken);
            break;
          }
        }
      }
    }
  }
  // Runs even when nothing was swapped: the collider goes off and on, offering the head passenger
  // to the docks again.
  StartRoutine(ToggleCollider());
}
