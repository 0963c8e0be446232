// Colour groups: which colours a group may draw, passenger counts from free seats,
// shuffles over the boats still on the board, and lookups by name.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <utility>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Configuration/PointNavigator.h"
#include "Configuration/SO/GroupSO.h"
#include "Configuration/SO/TargetColorSO.h"
#include "NPC/NpcConfiguration.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

class Groups : public ::testing::Test {
 protected:
  Groups() {
    for (int i = 0; i < 9; ++i) {
      auto& color = colors.emplace_back();
      color.Color = static_cast<EColorTarget>(i);
      color.name = std::string(ColorTargetName(color.Color));
    }
    for (int i = 1; i <= 9; ++i) assets.emplace_back().name = "Group_" + std::to_string(i);
    engine::GameObject& object = world.CreateObject("GroupManager");
    manager = &object.AddComponent<GroupManager>();
    manager->_spawnSO = &spawn;
    manager->_pointNavigator = &world.CreateObject("PointNavigator").AddComponent<PointNavigator>();
    for (GroupSO& asset : assets) manager->_listGroupSO.push_back(&asset);
    Use({EColorTarget::Red, EColorTarget::Blue, EColorTarget::Green});
  }

  TargetColorSO* Color(EColorTarget c) { return &colors[static_cast<size_t>(c)]; }
  GroupSO& Asset(int n) { return assets[static_cast<size_t>(n - 1)]; }
  void Use(std::initializer_list<EColorTarget> inPlay) {
    manager->_colors.clear();
    for (EColorTarget c : inPlay) manager->_colors.push_back(Color(c));
  }

  // A normal boat with `seats` seats, registered in `group`.
  BoatConfiguration& Boat(int seats, const std::string& group, const std::string& name = "Boat") {
    engine::Template recipe{
        name, [seats](engine::GameObject& boat) {
          auto& config = boat.AddComponent<BoatConfiguration>();
          config._boatBehaviour = &boat.AddComponent<BoatBehaviour>();
          for (int i = 0; i < seats; ++i)
            config.Seats.push_back(
                &boat.GetWorld().CreateObject("Seat", &boat.GetTransform()).GetTransform());
        }};
    auto& config = *world.Instantiate(recipe).GetComponent<BoatConfiguration>();
    manager->AddBoatToGroup(&config, group);
    return config;
  }

  engine::LogCapture logs;  // the boats' missing idle clips
  std::deque<TargetColorSO> colors;
  std::deque<GroupSO> assets;
  SpawnNPCSO spawn;
  engine::World world{11};
  GroupManager* manager = nullptr;
};

TEST_F(Groups, AGroupNeverDrawsItsOwnColourNorOneTakenEarlierInThePass) {
  Boat(4, "Group_1");
  Boat(4, "Group_2");
  using Pair = std::pair<std::string, std::string>;
  std::set<Pair> seen;
  for (int draw = 0; draw < 200; ++draw) {
    Asset(1).Color = Color(EColorTarget::Red);
    Asset(2).Color = Color(EColorTarget::Blue);
    manager->ShuffleColorByGroup();
    seen.insert({Asset(1).Color->name, Asset(2).Color->name});
  }
  // The first draws from Blue and Green; after Blue the second draws from Red and
  // Green, after Green from Red alone.
  EXPECT_EQ(seen, (std::set<Pair>{{"Blue", "Red"}, {"Blue", "Green"}, {"Green", "Red"}}));
  for (const Group& group : manager->Groups())
    for (BoatConfiguration* boat : group.Objects())
      EXPECT_EQ(boat->Color, group.GetGroupSO()->Color);
}

TEST_F(Groups, NoColourRepeatsWithinAPassAndEveryGroupChangesWhenThereIsOneToSpare) {
  for (int groupCount : {8, 9}) {
    SCOPED_TRACE(std::to_string(groupCount) + " groups, 9 colours");
    GroupManager& m = world.CreateObject("Manager").AddComponent<GroupManager>();
    for (TargetColorSO& c : colors) m._colors.push_back(&c);
    for (GroupSO& asset : assets) m._listGroupSO.push_back(&asset);
    for (int g = 1; g <= groupCount; ++g) {
      auto& config = world.CreateObject("Boat").AddComponent<BoatConfiguration>();
      m.AddBoatToGroup(&config, "Group_" + std::to_string(g));
      Asset(g).Color = nullptr;
    }
    for (int pass = 0; pass < 100; ++pass) {
      std::vector<TargetColorSO*> before, after;
      for (const Group& group : m.Groups()) before.push_back(group.GetGroupSO()->Color);
      m.ShuffleColorByGroup();
      for (const Group& group : m.Groups()) after.push_back(group.GetGroupSO()->Color);
      EXPECT_EQ(std::set<TargetColorSO*>(after.begin(), after.end()).size(), after.size());
      for (size_t g = 0; g + 1 < after.size(); ++g) EXPECT_NE(after[g], before[g]);
      if (groupCount == 8) {
        EXPECT_NE(after.back(), before.back());
      }
    }
  }
}

// With as many colours as groups the last group of a pass may find only its own
// colour left: it keeps it, and its boats take it and count their seats, so that
// its passengers are made at set-up and keep their colour at a shuffle.
TEST_F(Groups, WithTwoColoursTheSecondGroupMayKeepItsOwnAndStillCountsItsSeats) {
  Use({EColorTarget::Red, EColorTarget::Blue});
  BoatConfiguration& first = Boat(4, "Group_1");
  BoatConfiguration& second = Boat(6, "Group_2");
  second.Color = Color(EColorTarget::Pink);
  Asset(1).Color = Color(EColorTarget::Red);  // draws Blue, the only other colour
  Asset(2).Color = Color(EColorTarget::Red);  // left with Red, its own
  Asset(2).Amount = 99;
  manager->ConfigurationGroup();
  EXPECT_EQ(Asset(1).Color, Color(EColorTarget::Blue));
  EXPECT_EQ(first.Color, Color(EColorTarget::Blue));
  EXPECT_EQ(Asset(2).Color, Color(EColorTarget::Red));
  EXPECT_EQ(second.Color, Color(EColorTarget::Red)) << "its boats wear the group's colour";
  EXPECT_EQ(Asset(2).Amount, 6) << "passengers for its boats";
  EXPECT_EQ(manager->Groups()[1].SlotAmount(), 6);
  EXPECT_EQ(spawn.MaxNPC, 10);

  // A shuffle that leaves it its own colour again still counts its free seats.
  second.CurrentSlot = 2;
  Asset(1).Color = Color(EColorTarget::Blue);  // draws Red
  Asset(2).Color = Color(EColorTarget::Blue);  // Blue is left, its own
  manager->ShuffleColorByGroup();
  EXPECT_EQ(Asset(2).Amount, 4);
  int amounts = 0;
  for (int g = 1; g <= 2; ++g) amounts += Asset(g).Amount;
  EXPECT_EQ(amounts, 4 + 4) << "every free seat on the board has its passenger's colour";
  EXPECT_NE(Asset(1).Color, Asset(2).Color);
}

TEST_F(Groups, AmountsAreFreeSeatsOfTheBoatsOnTheBoardRecountedAtAShuffle) {
  Boat(4, "Group_1");
  BoatConfiguration& six = Boat(6, "Group_1");
  Boat(8, "Group_1");
  Boat(6, "Group_2");
  BoatConfiguration& waiting = Boat(4, "Group_2");  // will be inside a basement at the shuffle
  manager->ImportGroupConfig("", 2, 5);
  manager->ConfigurationGroup();
  EXPECT_EQ(Asset(1).Amount, 18);
  EXPECT_EQ(manager->Groups()[0].SlotAmount(), 18);
  EXPECT_EQ(Asset(2).Amount, 10);
  int slots = 0;
  for (const Group& group : manager->Groups()) slots += group.SlotAmount();
  EXPECT_EQ(spawn.MaxNPC, slots);
  EXPECT_EQ(spawn.MaxNPC, 28);
  EXPECT_EQ(spawn.Min, 2);
  EXPECT_EQ(spawn.Max, 5);

  six.CurrentSlot = 3;  // three passengers already sent to it
  waiting.Owner().SetActive(false);
  TargetColorSO* waitingColour = waiting.Color;
  manager->ShuffleColorByGroup();
  EXPECT_EQ(Asset(1).Amount, 4 + 3 + 8);
  EXPECT_EQ(manager->Groups()[0].SlotAmount(), 15);
  EXPECT_EQ(six.Color, Asset(1).Color);
  EXPECT_EQ(Asset(2).Amount, 6) << "a boat off the board adds no seats";
  EXPECT_EQ(waiting.Color, waitingColour) << "nor is it recoloured";
  EXPECT_EQ(spawn.MaxNPC, 28) << "a shuffle leaves the passenger count alone";
}

// A boat that has filled and is leaving its dock is still on the board and is
// recoloured; the passengers riding on it follow (a docked boat's dock would see
// to its own, but this one has no dock any more).
TEST_F(Groups, PassengersOnARecolouredBoatWearItsNewColour) {
  BoatConfiguration& boat = Boat(4, "Group_1");
  manager->ConfigurationGroup();
  std::vector<NpcConfiguration*> riders;
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& npc = world.CreateObject("Npc", boat.Seats[static_cast<size_t>(i)]);
    riders.push_back(&npc.AddComponent<NpcConfiguration>());
    riders.back()->ChangeColor(boat.Color);
  }
  boat.CurrentSlot = 4;
  manager->ShuffleColorByGroup();
  for (const NpcConfiguration* npc : riders) EXPECT_EQ(npc->ColorSO, boat.Color);
}

TEST_F(Groups, ColouredBoatsOnTheBoardGetThePointNavigator) {
  BoatConfiguration& shown = Boat(4, "Group_1");
  BoatConfiguration& hidden = Boat(4, "Group_1");
  hidden.Owner().SetActive(false);
  manager->ConfigurationGroup();
  EXPECT_EQ(shown._boatBehaviour->_pointNavigator, manager->_pointNavigator);
  EXPECT_EQ(hidden._boatBehaviour->_pointNavigator, nullptr);
}

TEST_F(Groups, GroupNamesAreExactAndLookupsTakeTheEarliestGroup) {
  BoatConfiguration& a = Boat(4, "Group_2", "Boat_4_Seat_A");
  BoatConfiguration& twinInSecond = Boat(6, "Group_1", "Boat_6_Seat_D");
  BoatConfiguration& twinInFirst = Boat(6, "Group_2", "Boat_6_Seat_D");
  BoatConfiguration& oddCase = Boat(4, "group_1", "Boat_4_Seat_Odd");
  Boat(4, "", "Boat_4_Seat_Empty");
  manager->AddBoatToGroup(&a, nullptr);  // a missing name is ignored
  manager->AddBoatToGroup(nullptr, std::string("Group_1"));

  ASSERT_EQ(manager->Groups().size(), 4u);
  EXPECT_EQ(manager->Groups()[0].GetGroupSO(), &Asset(2));
  EXPECT_EQ(manager->Groups()[0].Objects(), (std::vector<BoatConfiguration*>{&a, &twinInFirst}));
  EXPECT_EQ(manager->Groups()[1].Objects(), std::vector<BoatConfiguration*>{&twinInSecond});
  EXPECT_EQ(manager->Groups()[2].GetGroupSO(), nullptr) << "\"group_1\" is not \"Group_1\"";
  EXPECT_EQ(manager->UnknownGroupNames(), (std::vector<std::string>{"group_1", ""}));
  EXPECT_EQ(manager->GetBoatConfigByName("Boat_6_Seat_D"), &twinInFirst);
  EXPECT_EQ(manager->GetBoatConfigByName("Boat_4_Seat_Odd"), &oddCase);
  EXPECT_EQ(manager->GetBoatConfigByName("boat_4_seat_a"), nullptr);
  EXPECT_EQ(manager->GetBoatConfigByName("Boat_4_Seat"), nullptr) << "whole names only";
}

TEST_F(Groups, TheTemplateIsChosenByExactName) {
  GroupTemplateSO one, two;
  one.name = "Template_1";
  two.name = "Template_2";
  manager->_listGroupTemplateSO = {&one, &two};
  const std::pair<const char*, GroupTemplateSO*> cases[] = {
      {"Template_2", &two}, {"Template_1", &one}, {"template_1", nullptr}, {"", nullptr}};
  for (const auto& [name, expected] : cases) {
    manager->ImportGroupConfig(name, 3, 7);
    EXPECT_EQ(manager->TemplateSO(), expected) << name;
    EXPECT_EQ(manager->Min(), 3);
    EXPECT_EQ(manager->Max(), 7);
  }
}

TEST_F(Groups, NoGroupsMeanNoPassengers) {
  spawn.MaxNPC = 40;
  manager->ConfigurationGroup();
  EXPECT_EQ(spawn.MaxNPC, 0);
}

}  // namespace

namespace {

// Group assets outlive the level, and a passenger fill that stops mid-chunk leaves
// its group's amount standing. A later level whose template lists that asset but
// whose boats use no such group would queue passengers no boat can take.
TEST_F(Groups, AssetsNoGroupOfTheLevelHoldsPlaceNoPassengers) {
  Boat(4, "Group_1");
  Boat(6, "Group_2");
  Asset(3).Amount = 3;  // left by an earlier level
  Asset(3).Color = Color(EColorTarget::Green);
  GroupTemplateSO shared;
  shared.name = "Template_1";
  shared.Template = {&Asset(1), &Asset(2), &Asset(3)};
  manager->_listGroupTemplateSO = {&shared};
  manager->ImportGroupConfig("Template_1", 2, 5);
  manager->ConfigurationGroup();
  EXPECT_EQ(Asset(3).Amount, 0);
  int amounts = 0;
  for (const GroupSO* asset : shared.Template) amounts += asset->Amount;
  EXPECT_EQ(amounts, spawn.MaxNPC) << "the template's amounts are the level's seats";
}

}  // namespace
