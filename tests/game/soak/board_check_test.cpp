// The board check kept from frame to frame (the soak's and the campaign's) against
// boards broken after it has seen them sound: it remembers the passengers it found
// on the seats, and must still see every change a fresh check sees, in the same
// words.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Configuration/SO/GroupSO.h"
#include "GameController.h"
#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "Level/Playthrough/BoardChecks.h"
#include "NPC/NpcConfiguration.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

const std::filesystem::path kLevels = DOCKSIDE_CONTENT_DIR;

// A level as built, with the head of the queue taken onto the first seat of a boat
// of its colour, the way boarding leaves it: a sound board with a seated passenger.
struct SeatedBoard {
  SeatedBoard() : assets(LevelAssets::Load(kLevels)), world(3) {
    scene = BuildLevelScene(world, *assets);
    const std::vector<std::string> errors =
        StartLevel(scene, assets->levelMap.LevelMapDataList.front());
    EXPECT_TRUE(errors.empty()) << errors.front();
    made = static_cast<int>(scene.queue->ListNpc.size());
    seated = scene.queue->ListNpc.front();
    for (BoatConfiguration* candidate : LevelBoats(scene))
      if (candidate->Color == seated->ColorSO && candidate->SeatCount() >= 2) boat = candidate;
    EXPECT_NE(boat, nullptr);
    Board(*seated, 0);
    scene.queue->ListNpc.erase(scene.queue->ListNpc.begin());
    --scene.queue->_spawnSO->MaxNPC;
  }
  // Puts a waiting passenger on a seat of the boat, as boarding would, without the
  // bookkeeping a fault would leave out.
  void Board(NpcConfiguration& npc, size_t seat) {
    npc.GetTransform().SetParent(boat->Seats[seat], true);
    ++boat->CurrentSlot;
  }
  // Boards a waiting passenger of the seated one's colour, with the bookkeeping.
  void TakeOnBoard(size_t seat) {
    NpcConfiguration& npc = Waiting(true);
    std::erase(scene.queue->ListNpc, &npc);
    --scene.queue->_spawnSO->MaxNPC;
    Board(npc, seat);
  }
  void ListTwice() {
    for (const Group& group : scene.groups->Groups())
      for (BoatConfiguration* listed : group.Objects())
        if (listed == boat) {
          scene.groups->AddBoatToGroup(boat, group.GetGroupSO()->name);
          return;
        }
  }
  NpcConfiguration& Waiting(bool sameColour) {
    for (NpcConfiguration* npc : scene.queue->ListNpc)
      if ((npc->ColorSO == seated->ColorSO) == sameColour) return *npc;
    ADD_FAILURE() << "no such passenger waits";
    return *scene.queue->ListNpc.back();
  }

  engine::LogCapture quiet;
  std::unique_ptr<LevelAssets> assets;
  engine::World world;
  LevelScene scene;
  int made = 0;
  NpcConfiguration* seated = nullptr;
  BoatConfiguration* boat = nullptr;
};

TEST(BoardCheck, ABoardBrokenAfterASoundCheckIsFoundInTheWordsOfAFreshCheck) {
  struct Case {
    const char* what;
    std::function<void(SeatedBoard&)> breakIt;
    const char* fault;  // a part of the first fault
  };
  const Case cases[] = {
      {"a boat over its seats",
       [](SeatedBoard& b) { b.boat->CurrentSlot = b.boat->SeatCount() + 1; }, "seats taken"},
      {"the seated passenger takes another colour",
       [](SeatedBoard& b) { b.seated->ColorSO = b.Waiting(false).ColorSO; }, "passenger"},
      {"the seated passenger's part is taken off its object",
       [](SeatedBoard& b) { b.world.Destroy(*b.seated); }, "seats taken but carries 0"},
      {"the seated passenger is destroyed",
       [](SeatedBoard& b) { b.world.Destroy(b.seated->Owner()); }, "seats taken but carries 0"},
      {"the seated passenger leaves its seat for another",
       [](SeatedBoard& b) { b.seated->GetTransform().SetParent(b.boat->Seats[1], true); }, nullptr},
      {"a second passenger on the same seat, taken out of the queue",
       [](SeatedBoard& b) { b.TakeOnBoard(0); }, "passengers on one seat"},
      {"a waiting passenger changes colour",
       [](SeatedBoard& b) { b.Waiting(false).ColorSO = b.seated->ColorSO; },
       "waiting passengers by colour do not match free seats:"},
      {"the waiting count is off by one", [](SeatedBoard& b) { ++b.scene.queue->_spawnSO->MaxNPC; },
       "the waiting count reads"},
      {"a passenger made out of nothing", [](SeatedBoard& b) { --b.made; }, "passengers were made"},
      // Every boat is counted once, however many times the groups list it: counted
      // twice, a full boat would hide as many passengers made out of nothing.
      {"a boat listed twice", [](SeatedBoard& b) { b.ListTwice(); }, nullptr},
      {"a full boat listed twice, and as many passengers made out of nothing",
       [](SeatedBoard& b) {
         for (size_t seat = 1; seat < b.boat->Seats.size(); ++seat) b.TakeOnBoard(seat);
         b.ListTwice();
         b.made += b.boat->SeatCount();
       },
       "passengers were made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeatedBoard board;
    BoardCheck check;
    ASSERT_EQ(check(board.scene, board.made), std::vector<std::string>{});
    ASSERT_EQ(check(board.scene, board.made), std::vector<std::string>{}) << "checked again";
    c.breakIt(board);
    const std::vector<std::string> kept = check(board.scene, board.made);
    EXPECT_EQ(kept, CheckBoard(board.scene, board.made));
    if (!c.fault) {
      EXPECT_EQ(kept, std::vector<std::string>{});
      continue;
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(kept.front().find(c.fault), std::string::npos) << kept.front();
  }
}

}  // namespace
