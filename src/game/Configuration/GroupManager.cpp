#include "Configuration/GroupManager.h"

#include <algorithm>
#include <unordered_set>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/SO/GroupSO.h"
#include "Configuration/SO/TargetColorSO.h"
#include "NPC/NpcConfiguration.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

// Passengers ride on their seats from the moment they are sent. A docked boat's
// are recoloured by its dock after a shuffle; a boat that has filled and is
// leaving has no dock any more, and its passengers must still wear its colour.
void RecolourPassengers(BoatConfiguration& boat) {
  for (engine::Transform* seat : boat.Seats)
    for (engine::Transform* child : seat->Children())
      if (auto* npc = child->Owner().GetComponent<NpcConfiguration>()) npc->ChangeColor(boat.Color);
}

}  // namespace

void Group::SetupGroupColor(TargetColorSO* color, PointNavigator* pointNavigator) {
  slotAmount_ = 0;
  GroupSO_->Color = color;
  for (BoatConfiguration* boat : _objects) {
    if (!boat || !boat->Owner().ActiveInHierarchy()) continue;
    if (boat->_boatBehaviour) boat->_boatBehaviour->SetPointNavigator(pointNavigator);
    const int32_t seats = boat->SeatCount();
    const int32_t taken = boat->CurrentSlot;
    boat->ChangeBoatColor(color);
    if (taken > 0) RecolourPassengers(*boat);
    GroupSO_->Amount += seats - taken;
  }
  slotAmount_ = GroupSO_->Amount;
}

void GroupManager::AddBoatToGroup(BoatConfiguration* boatConfig, const std::string* groupName) {
  if (!groupName || !boatConfig) return;
  Group* group = nullptr;
  for (Group& g : _groups)
    if (g.GetGroupSO() && g.GetGroupSO()->name == *groupName) {
      group = &g;
      break;
    }
  GroupSO* asset = nullptr;
  for (GroupSO* candidate : _listGroupSO)
    if (candidate && candidate->name == *groupName) {
      asset = candidate;
      break;
    }
  if (!asset) unknownGroupNames_.push_back(*groupName);
  if (!group) {
    _groups.emplace_back();
    _groups.back().NewGroupSO(asset);
  }
  for (Group& g : _groups)
    if (g.GetGroupSO() == asset) {
      g.AddBoatToGroup(boatConfig);
      break;
    }
}

BoatConfiguration* GroupManager::GetBoatConfigByName(std::string_view targetName) const {
  for (const Group& g : _groups)
    for (BoatConfiguration* boat : g.Objects())
      if (boat && boat->Owner().Name() == targetName) return boat;
  return nullptr;
}

void GroupManager::ImportGroupConfig(std::string_view templateName, int32_t min, int32_t max) {
  _min = min;
  _max = max;
  templateSO_ = nullptr;
  for (GroupTemplateSO* candidate : _listGroupTemplateSO)
    if (candidate && candidate->name == templateName) {
      templateSO_ = candidate;
      break;
    }
}

std::map<const TargetColorSO*, int32_t> GroupManager::FreeSeatsOffTheBoard() const {
  std::map<const TargetColorSO*, int32_t> seats;
  std::unordered_set<const BoatConfiguration*> counted;  // a boat may be listed twice
  for (const Group& g : _groups)
    for (const BoatConfiguration* boat : g.Objects()) {
      if (!boat || boat->Owner().ActiveInHierarchy() || !counted.insert(boat).second) continue;
      const int32_t free = boat->SeatCount() - boat->CurrentSlot;
      if (free > 0) seats[boat->Color] += free;
    }
  return seats;
}

std::string GroupManager::TemplateSOName() const {
  return templateSO_ ? templateSO_->name : std::string();
}

void GroupManager::DrawColors() {
  std::vector<TargetColorSO*> available = _colors;
  for (Group& group : _groups) {
    // A group without an asset is a content error reported when the level is
    // built; skipping it here keeps the rest of the board playable.
    if (!group.GetGroupSO()) continue;
    group.GetGroupSO()->Amount = 0;
    AssignRandomColorToGroup(group, available);
  }
}

void GroupManager::ConfigurationGroup() {
  // Group assets outlive the level, and a fill that stopped mid-chunk leaves an
  // amount standing: only this level's groups may place passengers, or a template
  // shared with an earlier level queues passengers no boat of this one can take.
  for (GroupSO* asset : _listGroupSO)
    if (asset) asset->Amount = 0;
  if (templateSO_)
    for (GroupSO* asset : templateSO_->Template)
      if (asset) asset->Amount = 0;
  DrawColors();
  GetMaximumSlot();
}

void GroupManager::ShuffleColorByGroup() {
  DrawColors();
}

void GroupManager::AssignRandomColorToGroup(Group& group,
                                            std::vector<TargetColorSO*>& availableColors) {
  std::vector<TargetColorSO*> candidates;
  for (TargetColorSO* color : availableColors)
    if (color != group.GetGroupSO()->Color) candidates.push_back(color);
  if (candidates.empty()) {
    // No other colour is left (as many colours as groups): the group keeps its own,
    // and its boats still take it and count their seats. Left uncounted, they
    // would get no passengers at set-up, and at a shuffle the queue would hand
    // their passengers to other colours.
    TargetColorSO* own = group.GetGroupSO()->Color;
    if (!own) return;
    group.SetupGroupColor(own, _pointNavigator);
    auto it = std::find(availableColors.begin(), availableColors.end(), own);
    if (it != availableColors.end()) availableColors.erase(it);
    return;
  }
  const int index = GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size()));
  TargetColorSO* picked = candidates[static_cast<size_t>(index)];
  group.SetupGroupColor(picked, _pointNavigator);
  auto it = std::find(availableColors.begin(), availableColors.end(), picked);
  if (it != availableColors.end()) availableColors.erase(it);
}

void GroupManager::GetMaximumSlot() {
  if (!_spawnSO) return;
  _spawnSO->MaxNPC = 0;
  _spawnSO->Min = _min;
  _spawnSO->Max = _max;
  for (const Group& g : _groups) _spawnSO->MaxNPC += g.SlotAmount();
}
