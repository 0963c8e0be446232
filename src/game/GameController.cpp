#include "GameController.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

#include "Configuration/GroupManager.h"
#include "Configuration/SO/GroupSO.h"
#include "Configuration/SO/TargetColorSO.h"
#include "Event/RaiseEventSO.h"
#include "NPC/Emoji/EmojiBehaviour.h"
#include "NPC/NpcConfiguration.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/PickupController.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace {
constexpr engine::TweenCapacity kTweenCapacity{500, 50};
constexpr int kTargetFrameRate = 60;
constexpr int kControllerSamplesPerSegment = 10;
constexpr float kWalkLookAhead = 0.01f;
constexpr float kMoveUpSeconds = 0.3f;
constexpr float kControllerTurnSeconds = 0.01f;
constexpr float kReofferSeconds = 0.1f;
constexpr float kOnBoatEmojiChance = 0.5f;
constexpr int kEmojiIndexRange = 12;  // draws 0..11; indices past the queue show nothing
}  // namespace

void GameController::Awake() {
  engine::Tweens(GetWorld()).SetCapacity(kTweenCapacity);
  GetWorld().GetClock().SetTargetFrameRate(kTargetFrameRate);
}

void GameController::OnEnable() {
  if (!_pickupController) return;
  _pickupController->OnMoveForward.Add(this, &GameController::MoveToForward);
  _pickupController->OnStuck.Add(this, &GameController::OnStuck);
  _listenedArea = _pickupController;
}

void GameController::OnDisable() {
  if (PickupController* area = _listenedArea.Get()) {
    area->OnMoveForward.Remove(this, &GameController::MoveToForward);
    area->OnStuck.Remove(this, &GameController::OnStuck);
  }
  _listenedArea.Reset();
}

void GameController::InitialSetup(GroupTemplateSO* templateSO) {
  _templateSO = templateSO;
  BoosterCount = 0;
  SpawnNPC();
  _pathArray.clear();
  if (_fistPathParent)
    for (const engine::Transform* point : _fistPathParent->Children())
      _pathArray.push_back(point->Position());
  StartRoutine(MoveToDestination());
  StartRoutine(ShowEmoji());
}

void GameController::SpawnNPC() {
  _listNpcOnBoat = {};
  ListNpc = {};
  SpawnNPCRecursive(0);
  if (_waitingAmount && _spawnSO) _waitingAmount->text = std::to_string(_spawnSO->MaxNPC);
}

int32_t GameController::GetRandomAmount() {
  return GetWorld().GetRandom().Range(_spawnSO->Min, _spawnSO->Max);
}

// The passes of filling and of shuffling stop at their target count, or after a
// pass once nothing more can be placed: no group of the template has an amount
// left, or the run range [Min, Max) holds no size above 0. Either way further
// passes could only repeat themselves, so this ends every fill and every shuffle,
// also when the template leaves a group out (content) or a shuffle recounts fewer
// seats than passengers wait (boats still inside a basement).
bool GameController::TemplateHasAmountLeft() const {
  for (const GroupSO* group : _templateSO->Template)
    if (group && group->Amount >= 1) return true;
  return false;
}

bool GameController::AnyDrawCanPlace() const {
  const int32_t largest = _spawnSO->Max > _spawnSO->Min ? _spawnSO->Max - 1 : _spawnSO->Min;
  return largest >= 1;
}

NpcConfiguration* GameController::MakeNpc(TargetColorSO* color) {
  engine::GameObject& object = GetWorld().Instantiate(*_npcPrefab, _spawnLocation);
  auto* npc = object.GetComponent<NpcConfiguration>();
  if (!npc) {
    engine::Log::Error("Passenger template '" + _npcPrefab->name + "' has no NpcConfiguration");
    GetWorld().Destroy(object);
    return nullptr;
  }
  npc->ChangeColor(color);
  const std::string_view colorName = color ? ColorTargetName(color->Color) : "";
  object.SetName(engine::FormatText("Npc Clone {0}", {std::string(colorName)}));
  ListNpc.push_back(npc);
  object.SetActive(false);
  return npc;
}

void GameController::SpawnNPCRecursive(int32_t totalSpawned) {
  if (!_templateSO || !_spawnSO || !_npcPrefab) {
    engine::Log::Error("Passenger queue: no template, passenger counts or passenger prefab");
    return;
  }
  const int32_t target = _spawnSO->MaxNPC;
  bool filling = totalSpawned < target;
  while (filling) {
    for (GroupSO* group : _templateSO->Template) {
      if (!group || group->Amount < 1) continue;
      // A negative draw would add to the group's amount.
      const int32_t chunk = std::max(0, std::min(GetRandomAmount(), group->Amount));
      for (int32_t k = 0; k < chunk && filling; ++k)
        filling = MakeNpc(group->Color) && ++totalSpawned < target;
      if (!filling) break;  // the group's amount stays as it was before this chunk
      group->Amount -= chunk;
    }
    if (filling && (!TemplateHasAmountLeft() || !AnyDrawCanPlace())) break;
  }
  for (const GroupSO* group : _templateSO->Template)
    if (group) _queuedColor[group] = group->Color;
  if (totalSpawned < target) {
    engine::Log::Warning(engine::FormatText(
        "Passenger template '{0}' places {1} of {2} passengers: its groups' amounts run out",
        {_templateSO->name, std::to_string(totalSpawned), std::to_string(target)}));
    // The waiting count and the end of the level follow the passengers that exist.
    _spawnSO->MaxNPC = totalSpawned;
  }
}

engine::Routine GameController::MoveToDestination() {
  co_await engine::NextFrame{};
  const size_t points = _pathArray.size();
  for (size_t i = 0; i < ListNpc.size(); ++i) {
    NpcConfiguration* npc = ListNpc[i];
    npc->SetMovingAnimation(true);
    if (i >= points) continue;  // waits hidden at the spawn node
    npc->Owner().SetActive(true);
    const std::vector<engine::Vec3> path(
        _pathArray.begin(), _pathArray.begin() + static_cast<std::ptrdiff_t>(points - i));
    engine::Ref<NpcConfiguration> walker(npc);
    engine::Tweens(GetWorld())
        .MovePath(npc->GetTransform(), path, _timeDuration, _pathType)
        .SetSamplesPerSegment(kControllerSamplesPerSegment)
        .SetLookAhead(kWalkLookAhead)
        .SetEase(engine::Ease::Linear)
        .OnUpdate([walker] {
          if (walker) LockZRotation(*walker);
        })
        .OnComplete([walker] {
          if (walker) walker->SetMovingAnimation(false);
        });
  }
}

void GameController::LockZRotation(NpcConfiguration& npc) {
  npc.GetTransform().SetRotation(npc.WithoutRoll(npc.GetTransform().Rotation()));
}

void GameController::MoveToForward(NpcConfiguration* npc) {
  // The dock area sends the head passenger; should it ever send another one, only
  // those behind it move up.
  const auto found = std::find(ListNpc.begin(), ListNpc.end(), npc);
  const size_t sent = static_cast<size_t>(found - ListNpc.begin());
  const size_t points = _pathArray.size();
  auto& tweens = engine::Tweens(GetWorld());
  for (size_t i = sent + 1; i < ListNpc.size(); ++i) {
    if (i > points) break;
    NpcConfiguration* next = ListNpc[i];
    const engine::Vec3 place = _pathArray[points - i];
    // A walk still under way would take the passenger back once the move-up ends.
    tweens.KillAll(next->Owner());
    next->Owner().SetActive(true);
    next->SetMovingAnimation(true);
    tweens.MoveTo(next->GetTransform(), place, kMoveUpSeconds).SetEase(engine::Ease::Linear);
    tweens.LookAt(next->GetTransform(), place, kControllerTurnSeconds)
        .SetEase(engine::Ease::Linear);
  }
  if (npc)
    if (auto* emoji = npc->Owner().GetComponent<EmojiBehaviour>()) _listNpcOnBoat.push_back(emoji);
  if (found != ListNpc.end()) ListNpc.erase(found);
}

void GameController::OnStuck() {
  for (NpcConfiguration* npc : ListNpc) npc->SetMovingAnimation(false);
}

engine::Routine GameController::ToggleCollider() {
  if (_showBoosterEvent) _showBoosterEvent->RaiseEvent();
  if (_collider) _collider->SetEnabled(false);
  co_await engine::WaitForSeconds{kReofferSeconds};
  if (_collider) _collider->SetEnabled(true);
}

// The colour-group manager recolours only the boats on the water and recounts
// the groups' amounts over them; boats still inside a basement keep their colour,
// and so must the passengers queued for them, taken from the back of the queue,
// since basement boats come out last. The manager knows those boats' seats by the
// colour they wear; without it, they are estimated as the passengers of each
// colour beyond what the recounted groups held in that colour before the shuffle
// (exact at a first shuffle, not after a basement has released a boat since).
std::vector<size_t> GameController::PassengersKeptAtShuffle() const {
  std::map<const TargetColorSO*, int32_t> keep;
  if (_groupManager) {
    keep = _groupManager->FreeSeatsOffTheBoard();
  } else {
    std::unordered_map<const TargetColorSO*, int32_t> covered;
    std::unordered_set<const GroupSO*> counted;
    for (const GroupSO* group : _templateSO->Template) {
      if (!group || !counted.insert(group).second) continue;
      const auto before = _queuedColor.find(group);
      const TargetColorSO* color = before != _queuedColor.end() ? before->second : group->Color;
      covered[color] += std::max(0, group->Amount);
    }
    for (const NpcConfiguration* npc : ListNpc) {
      int32_t& left = covered[npc->ColorSO];
      if (left > 0)
        --left;
      else
        ++keep[npc->ColorSO];
    }
  }
  std::vector<size_t> kept;
  for (size_t i = ListNpc.size(); i-- > 0;) {
    auto it = keep.find(ListNpc[i]->ColorSO);
    if (it == keep.end() || it->second <= 0) continue;
    --it->second;
    kept.push_back(i);
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

void GameController::Shuffle(int32_t totalSpawned) {
  if (!_templateSO || !_spawnSO) return;
  const std::vector<size_t> kept = PassengersKeptAtShuffle();
  std::vector<NpcConfiguration*> recoloured;
  for (size_t i = 0, k = 0; i < ListNpc.size(); ++i) {
    if (k < kept.size() && kept[k] == i)
      ++k;
    else
      recoloured.push_back(ListNpc[i]);
  }
  const int32_t target = static_cast<int32_t>(recoloured.size());
  bool recolouring = totalSpawned < target;
  while (recolouring) {
    for (GroupSO* group : _templateSO->Template) {
      if (!group || group->Amount < 1) continue;
      const int32_t chunk = std::max(0, std::min(GetRandomAmount(), group->Amount));
      for (int32_t k = 0; k < chunk && recolouring; ++k) {
        recoloured[static_cast<size_t>(totalSpawned)]->ChangeColor(group->Color);
        recolouring = ++totalSpawned < target;
      }
      if (!recolouring) break;
      group->Amount -= chunk;
    }
    if (recolouring && (!TemplateHasAmountLeft() || !AnyDrawCanPlace())) break;
  }
  for (const GroupSO* group : _templateSO->Template)
    if (group) _queuedColor[group] = group->Color;
  // Also with an empty queue: the docked boats have new colours all the same, and
  // their seated passengers should wear them.
  ShuffleNpcInBoat();
}

void GameController::ShuffleNpcInBoat() {
  for (BoatPickupPoint* dock : _pickupPoints)
    if (dock && dock->SlotSO && dock->SlotSO->IsDocked) dock->ChangeNpcColorByBoat();
  StartRoutine(ToggleCollider());
}

engine::Routine GameController::ShowEmoji() {
  engine::Random& random = GetWorld().GetRandom();
  if (random.Value() <= kOnBoatEmojiChance) {
    StartRoutine(ShowEmojiForNpcOnBoat());
  } else {
    const int index = random.Range(0, kEmojiIndexRange);
    if (ListNpc.empty()) co_await engine::NextFrame{};
    if (index < static_cast<int>(ListNpc.size())) {
      NpcConfiguration* npc = ListNpc[static_cast<size_t>(index)];
      if (npc->Owner().ActiveInHierarchy())
        if (auto* emoji = npc->Owner().GetComponent<EmojiBehaviour>())
          emoji->StartRoutine(emoji->ShowEmoji(false));
    }
  }
  co_await engine::WaitForSeconds{_timeDelayToShowEmoji};
  StartRoutine(ShowEmoji());
}

engine::Routine GameController::ShowEmojiForNpcOnBoat() {
  const std::vector<EmojiBehaviour*> active = GetActiveEmojis(_listNpcOnBoat);
  if (!_listNpcOnBoat.empty() && !active.empty()) {
    const int index = GetWorld().GetRandom().Range(0, static_cast<int>(active.size()));
    EmojiBehaviour* emoji = active[static_cast<size_t>(index)];
    emoji->StartRoutine(emoji->ShowEmoji(true));
  }
  co_return;
}

std::vector<EmojiBehaviour*> GameController::GetActiveEmojis(
    const std::vector<EmojiBehaviour*>& emojis) const {
  std::vector<EmojiBehaviour*> active;
  for (EmojiBehaviour* emoji : emojis)
    if (emoji && emoji->Owner().ActiveInHierarchy()) active.push_back(emoji);
  return active;
}
