// Taps on the board: through the camera ray, not through the interface; the
// tutorial event; the idle hint.

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Control/ClickDetector.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/PickupController.h"
#include "UI/LevelPopups.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/camera.h"
#include "engine/render/animator.h"
#include "engine/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "play_fixture.h"

namespace play {
namespace {

class Taps : public PlayFixture {
 protected:
  void Open(int stored) {
    UseBoard(
        Board({Boat("Boat_4_Seat_1", -2, 1, "Group_1"), Boat("Boat_4_Seat_2", 2, 1, "Group_2")}));
    game = std::make_unique<Game>(*assets, *content);
    // No banner over the bottom of this small board, which its boats sit at.
    game->Flags({{"lvl_start_ad", {{"payload", {{"banner", -1}}}}}});
    game->Open(stored);
    camera = engine::Camera::Main(game->World());
    ASSERT_NE(camera, nullptr);
    engine::Pointer(game->World()).SetViewSize(camera->ViewportSize());
  }
  void TearDown() override { game.reset(); }
  BoatBehaviour& BoatNamed(const std::string& name) { return game->BoatNamed(name); }
  void TapOn(BoatBehaviour& boat) {
    const engine::Vec3 p = camera->WorldToScreenPoint(boat.GetTransform().Position());
    engine::Pointer(game->World()).QueueTap({p.x, p.y});
    game->Frame();
  }
  std::unique_ptr<Game> game;
  engine::Camera* camera = nullptr;
};

TEST_F(Taps, ATapOnABoatSendsItAndOneOverAButtonDoesNothing) {
  Open(2);
  engine::World& world = game->World();
  engine::GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::UiCanvas>();
  engine::GameObject& button = world.CreateObject("Button", &canvas.GetTransform());
  button.AddComponent<engine::UiRect>().Stretch();
  button.AddComponent<engine::UiImage>();
  button.AddComponent<engine::UiButton>();
  BoatBehaviour& boat = BoatNamed("Boat_4_Seat_1");
  TapOn(boat);
  EXPECT_FALSE(boat.IsMovingToDestination());
  EXPECT_FALSE(BoatNamed("Boat_4_Seat_2").IsMovingToDestination());

  world.Destroy(canvas);
  game->Frame();
  TapOn(boat);
  EXPECT_TRUE(boat.IsMovingToDestination());
  EXPECT_FALSE(BoatNamed("Boat_4_Seat_2").IsMovingToDestination());
  EXPECT_EQ(game->Played("Sfx_ButtonClick"), 1);
}

TEST_F(Taps, OnlyTheFirstBoatTapOfTheTutorialLevelIsReported) {
  Open(1);  // the stored level is 1 (the board is the test's own)
  TapOn(BoatNamed("Boat_4_Seat_1"));
  TapOn(BoatNamed("Boat_4_Seat_2"));
  EXPECT_EQ(game->Sent("tutorial complete"), 1);
}

TEST_F(Taps, NoTutorialEventOnLaterLevels) {
  Open(2);
  TapOn(BoatNamed("Boat_4_Seat_1"));
  EXPECT_EQ(game->Sent("tutorial complete"), 0);
}

TEST_F(Taps, TheIdleHintStartsAfterItsDelayAndStopsAtTheNextBoatTap) {
  Open(2);
  ClickDetector& input = *game->main.input;
  const float delay = input._timeDuration;
  ASSERT_GT(delay, 0.f);
  game->Run(delay - 0.1);
  EXPECT_FALSE(input.IsPlayAnimation());
  // A tap on an extra dock is no boat tap: the time since the last one goes on.
  game->main.extraDocks.front()->OpenSlot();
  game->Run(0.2);
  EXPECT_TRUE(input.IsPlayAnimation());
  // The slot popup lies over the board until it is closed.
  ASSERT_TRUE(game->main.popups->Press("cancel"));
  game->Frame();
  EXPECT_TRUE(input.IsPlayAnimation());
  TapOn(BoatNamed("Boat_4_Seat_1"));
  EXPECT_FALSE(input.IsPlayAnimation()) << "off in the frame of the boat tap";
}

// The hint is drawn through the boat's own animator ("Shake"): a boat the player
// could send now, the head passenger's colour first.
TEST_F(Taps, TheIdleHintShakesABoatThatCanSailNowOfTheHeadsColour) {
  Open(2);
  ClickDetector& input = *game->main.input;
  game->Run(input._timeDuration + 0.1);
  ASSERT_TRUE(input.IsPlayAnimation());
  BoatBehaviour* hinted = input.HintedBoat();
  ASSERT_NE(hinted, nullptr);
  EXPECT_TRUE(hinted->CanSailNow());
  ASSERT_NE(hinted->_animator, nullptr);
  EXPECT_TRUE(hinted->_animator->GetBool("Shake"));
  const NpcConfiguration* head = game->main.level.pickup->HeadNpc();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(hinted->Owner().GetComponent<BoatConfiguration>()->Color, head->ColorSO);
  for (const char* name : {"Boat_4_Seat_1", "Boat_4_Seat_2"}) {
    if (&BoatNamed(name) != hinted) {
      EXPECT_FALSE(BoatNamed(name)._animator->GetBool("Shake"));
    }
  }

  TapOn(*hinted);
  EXPECT_EQ(input.HintedBoat(), nullptr);
  EXPECT_FALSE(hinted->_animator->GetBool("Shake"));
  // The other boat can still sail: after the delay again, it is the one.
  game->Run(input._timeDuration + 0.1);
  ASSERT_NE(input.HintedBoat(), nullptr);
  EXPECT_NE(input.HintedBoat(), hinted) << "a sailing boat is no hint";
}

}  // namespace
}  // namespace play
