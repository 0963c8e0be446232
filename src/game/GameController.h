#pragma once
// The passenger queue. It makes every passenger of the level from the colour
// groups, walks them in along the walkway, moves the queue up each time the head
// passenger is sent to a boat, recolours the queue for the shuffle booster and
// offers the head passenger to the docks again afterwards. It also draws the idle
// emoji bubbles of waiting and seated passengers.
//
// Index 0 is the head passenger, standing in the dock area's volume on the last
// walkway point; passenger k stands on point P - 1 - k of the P points. Those
// beyond the walkway wait hidden at the spawn node until the queue has moved up.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/path_curve.h"

namespace engine {
class Collider;
class TextMesh;
class Transform;
struct Template;
}  // namespace engine
class BoatPickupPoint;
class EmojiBehaviour;
class GroupManager;
class GroupSO;
class GroupTemplateSO;
class LevelStateSO;
class NpcConfiguration;
class PickupController;
class ShowBoosterEvent;
class ShowMessageEventSO;
class SpawnNPCSO;
class TargetColorSO;

class GameController : public engine::Component {
 public:
  // Scene data.
  GroupTemplateSO* _templateSO = nullptr;  // replaced by the level's template at set-up
  PickupController* _pickupController = nullptr;
  std::vector<BoatPickupPoint*> _pickupPoints;
  SpawnNPCSO* _spawnSO = nullptr;
  engine::Transform* _fistPathParent = nullptr;  // its children, in order, are the walkway
  engine::Transform* _spawnLocation = nullptr;   // passengers are made here
  engine::PathKind _pathType = engine::PathKind::CatmullRom;
  const engine::Template* _npcPrefab = nullptr;
  float _timeDuration = 3.f;          // seconds of the first walk along the walkway
  float _timeDelayToShowEmoji = 2.f;  // seconds between two emoji draws
  engine::TextMesh* _waitingAmount = nullptr;
  engine::Collider* _collider = nullptr;  // the dock area's volume
  ShowMessageEventSO* _showMessageEvent = nullptr;
  ShowBoosterEvent* _showBoosterEvent = nullptr;
  // The level's colour groups: at a shuffle they tell which boats a basement still
  // hides, whose passengers keep their colour. Without them the queue estimates it.
  GroupManager* _groupManager = nullptr;
  // Once the level has ended the sort booster sorts nothing.
  const LevelStateSO* _levelState = nullptr;

  // The queue, head first.
  std::vector<NpcConfiguration*> ListNpc;
  int32_t BoosterCount = 0;

  void InitialSetup(GroupTemplateSO* templateSO);
  // Recolours the queue by the groups' new colours and amounts (called with 0).
  void Shuffle(int32_t totalSpawned);
  void MoveToForward(NpcConfiguration* npc);
  void OnStuck();
  engine::Routine ToggleCollider();

  // The sort booster (its button): after a rewarded ad the queue's first places
  // take the colours of the docked boats.
  void SortBooster();
  // Swaps colours so that, dock by dock, the first `number` places (the last boat
  // served may take more) get the docked boats' colours.
  void Sort(int32_t number);

  const std::vector<engine::Vec3>& PathArray() const { return _pathArray; }
  const std::vector<EmojiBehaviour*>& NpcOnBoat() const { return _listNpcOnBoat; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SpawnNPC();
  void SpawnNPCRecursive(int32_t totalSpawned);
  int32_t GetRandomAmount();
  bool AnyDrawCanPlace() const;
  bool TemplateHasAmountLeft() const;
  NpcConfiguration* MakeNpc(TargetColorSO* color);
  std::vector<size_t> PassengersKeptAtShuffle() const;
  void ShuffleNpcInBoat();
  engine::Routine MoveToDestination();
  engine::Routine ShowEmoji();
  engine::Routine ShowEmojiForNpcOnBoat();
  static void LockZRotation(NpcConfiguration& npc);
  std::vector<EmojiBehaviour*> GetActiveEmojis(const std::vector<EmojiBehaviour*>& emojis) const;

  std::vector<engine::Vec3> _pathArray;
  std::vector<EmojiBehaviour*> _listNpcOnBoat;
  // The colour each group of the template had when the queue was last filled or
  // recoloured: a shuffle needs it to tell which passengers still wait for boats
  // that the shuffle did not recolour.
  std::unordered_map<const GroupSO*, TargetColorSO*> _queuedColor;
  // The dock area listened to; at a scene's end it may go before this component.
  engine::Ref<PickupController> _listenedArea;
};
