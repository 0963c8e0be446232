// The campaign's rule that a level ends once, on a level really lost through the
// game's flow: sound as the game plays it, and every break of the rule named when
// what the game must not do is done to it from outside.

#include "app/sim/level_end_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Boat/Booster/VipSlotBooster.h"
#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Configuration/GroupManager.h"
#include "Level/LevelController.h"
#include "UI/LevelPopups.h"
#include "app/sim/game_session.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

bool Names(const std::vector<std::string>& faults, const std::string& part) {
  return std::any_of(faults.begin(), faults.end(),
                     [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

TEST(LevelEndCheck, ALevelLostOnceIsSoundAndWhatComesAfterItIsNamed) {
  engine::LogCapture quiet;
  app::GameSession session(DOCKSIDE_CONTENT_DIR, 1);
  app::LevelEndCheck check(session);
  engine::World& world = session.World();
  services::SetStoredLevel(world, 6);
  session.Start(true);
  std::vector<std::string> faults;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      session.Frame(1.0 / 60);
      for (std::string& f : check.AfterFrame()) faults.push_back(std::move(f));
    }
  };
  for (int i = 0; i < 600 && !(session.Current() && session.Current()->controller->Groups()); ++i)
    frames(1);
  ASSERT_NE(session.Current(), nullptr);
  frames(60);
  // Four red boats before a green head: out of space, the revive offered and declined.
  for (const char* boat : {"Boat_4_Seat_1", "Boat_4_Seat_2", "Boat_4_Seat_4", "Boat_6_Seat_1"}) {
    ASSERT_EQ(session.TapBoat(boat), app::BoatTap::Tapped) << boat;
    frames(18);
  }
  for (int i = 0; i < 600 && !session.Current()->popups->IsShown("slot"); ++i) frames(1);
  ASSERT_EQ(session.Press("cancel"), app::ButtonPress::Pressed);
  frames(120);
  ASSERT_STREQ(session.Current()->controller->Status(), "lost");
  EXPECT_TRUE(faults.empty()) << faults.front();

  tracking::TrackingLevelRevive(world, 0);
  tracking::TrackingGABooster(world, "ADD_SLOT");
  session.Current()->vip->OnLifted.Raise(nullptr);
  tracking::TrackingLevelComplete(world, 6, 1.f);
  frames(1);
  EXPECT_TRUE(Names(faults, "a revive after the level ended"));
  EXPECT_TRUE(Names(faults, "an extra dock opened after the level ended"));
  EXPECT_TRUE(Names(faults, "lifted to the VIP dock after the level ended"));
  EXPECT_TRUE(Names(faults, "with no VIP press in its level"));
  EXPECT_TRUE(Names(faults, "both won and lost"));
  const std::vector<std::string> closed = check.Close();
  EXPECT_TRUE(Names(closed, "ended 1 times won and 1 times lost")) << closed.size();
}

}  // namespace
