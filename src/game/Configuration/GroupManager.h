#pragma once
// The level's colour groups: every boat belongs to one; at set-up each group draws
// a colour no other group of the pass has, and the passenger counts are the free
// seats of each colour.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

class BoatConfiguration;
class GroupSO;
class GroupTemplateSO;
class PointNavigator;
class SpawnNPCSO;
class TargetColorSO;

class Group {
 public:
  void SetupGroupColor(TargetColorSO* color, PointNavigator* pointNavigator);
  void AddBoatToGroup(BoatConfiguration* boat) { _objects.push_back(boat); }
  void NewGroupSO(GroupSO* groupSo) {
    if (groupSo) GroupSO_ = groupSo;
  }

  GroupSO* GetGroupSO() const { return GroupSO_; }
  int32_t SlotAmount() const { return slotAmount_; }
  const std::vector<BoatConfiguration*>& Objects() const { return _objects; }

 private:
  std::vector<BoatConfiguration*> _objects;
  GroupSO* GroupSO_ = nullptr;
  int32_t slotAmount_ = 0;
};

class GroupManager : public engine::Component {
 public:
  SpawnNPCSO* _spawnSO = nullptr;
  std::vector<TargetColorSO*> _colors;
  std::vector<GroupSO*> _listGroupSO;
  std::vector<GroupTemplateSO*> _listGroupTemplateSO;
  PointNavigator* _pointNavigator = nullptr;
  int32_t _min = 1;
  int32_t _max = 10;

  void AddBoatToGroup(BoatConfiguration* boatConfig, const std::string* groupName);
  void AddBoatToGroup(BoatConfiguration* boatConfig, const std::string& groupName) {
    AddBoatToGroup(boatConfig, &groupName);
  }
  BoatConfiguration* GetBoatConfigByName(std::string_view targetName) const;
  void ImportGroupConfig(std::string_view templateName, int32_t min, int32_t max);
  void ConfigurationGroup();
  void ShuffleColorByGroup();

  GroupTemplateSO* TemplateSO() const { return templateSO_; }
  int32_t Min() const { return _min; }
  int32_t Max() const { return _max; }
  std::string TemplateSOName() const;
  const std::vector<Group>& Groups() const { return _groups; }

  // The free seats, by the colour they wear, of the boats off the board: those a
  // basement still hides keep their colour through a shuffle, and so must the
  // passengers queued for them (boats that have left have no seat free).
  std::map<const TargetColorSO*, int32_t> FreeSeatsOffTheBoard() const;

  // Content check: the group names that match no asset, in registration order.
  std::vector<std::string> UnknownGroupNames() const { return unknownGroupNames_; }

 private:
  void AssignRandomColorToGroup(Group& group, std::vector<TargetColorSO*>& availableColors);
  void GetMaximumSlot();
  void DrawColors();

  std::vector<Group> _groups;
  GroupTemplateSO* templateSO_ = nullptr;
  std::vector<std::string> unknownGroupNames_;
};
