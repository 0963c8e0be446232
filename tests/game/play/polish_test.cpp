// What a player reads off the screen beyond the rules: the queue head's marker, the
// booster bar's icons, badges and first-time tips, the pause panel, and the one-time
// hints for the new kinds of boat.

#include "Audio/AudioManager.h"
#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "NPC/NpcConfiguration.h"
#include "Storage/Db.h"
#include "Tutorial/TipBar.h"
#include "UI/LevelScreens.h"
#include "UI/UIPause.h"
#include "engine/audio/audio.h"
#include "engine/focus/app_requests.h"
#include "engine/game_object.h"
#include "engine/render/animator.h"
#include "engine/render/renderers.h"
#include "engine/store/world_store.h"
#include "engine/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "play_fixture.h"

namespace play {
namespace {

class Polish : public PlayFixture {
 protected:
  void SetUp() override {
    game = std::make_unique<Game>(*assets, *content);
    game->Open(2);
  }
  engine::GameObject* Named(const std::string& name) { return game->World().Find(name); }
  std::unique_ptr<Game> game;
};

TEST_F(Polish, TheQueueHeadIsMarkedInItsColourAndTheMarkFollowsIt) {
  game->Run(4);  // the passengers have walked in
  engine::GameObject* marker = Named("QueueHeadMarker");
  ASSERT_TRUE(marker && marker->ActiveInHierarchy());
  GameController& queue = *game->main.level.queue;
  ASSERT_GE(queue.ListNpc.size(), 2u);
  NpcConfiguration& head = *queue.ListNpc[0];
  auto* sprite = marker->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sprite->tint, head.ColorSO->Material->color);
  const engine::Vec3 over = marker->GetTransform().Position() - head.GetTransform().Position();
  EXPECT_NEAR(over.x, 0, 1e-4);
  EXPECT_NEAR(over.z, 0, 1e-4);
  EXPECT_GT(over.y, 1.f) << "above the head passenger";

  // A recoloured head (a sort, a shuffle) shows its new colour at the next frame.
  TargetColorSO* other = nullptr;
  for (NpcConfiguration* npc : queue.ListNpc)
    if (npc->ColorSO != head.ColorSO) other = npc->ColorSO;
  ASSERT_TRUE(other);
  head.ChangeColor(other);
  game->Frame();
  EXPECT_EQ(sprite->tint, other->Material->color);

  // Every passenger gone from the queue: nothing to mark.
  for (NpcConfiguration* npc : queue.ListNpc) npc->LeaveQueue();
  game->Frame();
  EXPECT_FALSE(marker->ActiveInHierarchy());
}

// What the tip bar shows at each of `times` seconds from now, in turn.
std::vector<std::string> TipsAt(Game& game, const std::vector<double>& times) {
  std::vector<std::string> shown;
  double now = 0;
  for (double t : times) {
    game.Run(t - now);
    now = t;
    shown.push_back(game.main.screens.tips->Showing());
  }
  return shown;
}

// A swap of two neighbours' colours (what a sort does) is drawn as the two stepping
// into each other's places as their colours blend; the rules' state changed at once.
TEST_F(Polish, SwappedColoursBlendAndTheirPassengersStepIntoEachOthersPlaces) {
  game->Run(4);
  GameController& queue = *game->main.level.queue;
  NpcConfiguration* a = queue.ListNpc[0];
  NpcConfiguration* b = nullptr;
  for (NpcConfiguration* npc : queue.ListNpc)
    if (npc->ColorSO != a->ColorSO && !b) b = npc;
  ASSERT_TRUE(b);
  const engine::Vec3 atA = a->GetTransform().Position(), atB = b->GetTransform().Position();
  ASSERT_LT(glm::distance(atA, atB), 3.5f) << "neighbours on the walkway";
  TargetColorSO* colourA = a->ColorSO;
  TargetColorSO* colourB = b->ColorSO;
  a->ChangeColor(colourB);
  b->ChangeColor(colourA);
  game->Frame();
  engine::MeshRenderer& body = *a->_meshRenderer;
  ASSERT_TRUE(body.blendColor.has_value()) << "blending";
  EXPECT_NE(*body.blendColor, colourB->Material->color) << "not there yet";
  EXPECT_GT(glm::dot(body.drawShift, atB - atA), 0.f) << "drawn from the other's place";
  EXPECT_EQ(a->GetTransform().Position(), atA) << "the passenger itself stays put";
  EXPECT_EQ(a->ColorSO, colourB) << "the rules' colour changed at once";
  game->Run(0.6);
  EXPECT_FALSE(body.blendColor.has_value()) << "done: drawn in its material's colour";
  EXPECT_EQ(body.drawShift, engine::Vec3(0));
  EXPECT_EQ(b->_meshRenderer->drawShift, engine::Vec3(0));
  // A queue back at rest is passed over frame by frame; the next recolour still shows.
  game->Run(1);
  a->ChangeColor(colourA);
  game->Frame();
  ASSERT_TRUE(body.blendColor.has_value()) << "a later recolour blends too";
  EXPECT_FALSE(b->_meshRenderer->blendColor.has_value()) << "only the one recoloured";
}

TEST_F(Polish, EachBoosterIsDescribedOnceInTurnAndTheTipsSeenAreStored) {
  game->Frame();
  EXPECT_EQ(TipsAt(*game, {0.1, 3.7, 7.2, 10.8}),
            (std::vector<std::string>{"booster_sort", "booster_shuffle", "booster_vip", ""}));
  EXPECT_EQ(engine::Store(game->World()).GetString("SEEN_TIPS"),
            "booster_sort,booster_shuffle,booster_vip");
  EXPECT_FALSE(Named("TipBar")->ActiveSelf()) << "the bar goes with the last tip";

  // The next level scene of the same player offers none of them again.
  game->Level().RetryLevel();
  game->Run(3);
  EXPECT_EQ(TipsAt(*game, {0.1, 1}), (std::vector<std::string>{"", ""}));
}

TEST_F(Polish, TheSoundSwitchSilencesEffectsWhileTheGameStillSetsTheirVolume) {
  UIPause& pause = *game->main.screens.pause;
  AudioManager& audio = *AudioManager::Instance();
  auto& device = dynamic_cast<engine::RecordingAudioDevice&>(engine::Audio(game->World()).Device());
  auto lastShot = [&] {
    for (auto it = device.Entries().rbegin(); it != device.Entries().rend(); ++it)
      if (it->kind == engine::RecordingAudioDevice::Kind::PlayOneShot) return it->volume;
    return -1.f;
  };
  pause.Pause();
  pause.ToggleSound();
  EXPECT_EQ(pause._soundText->text, "Sound: off");
  EXPECT_FALSE(Storage::Db::player->SOUND_ON());
  EXPECT_EQ(engine::Store(game->World()).GetInt("SOUND_ON", -1), 0) << "stored at once";
  audio.PlaySFX(Sfx_ButtonClick, 0.6f);
  EXPECT_EQ(lastShot(), 0.f) << "played, unheard";
  EXPECT_FLOAT_EQ(audio._sfxSource->Volume(), 0.6f) << "the volume the game set stays";
  EXPECT_TRUE(audio.MusicOn()) << "music is a switch of its own";
  pause.ToggleSound();
  audio.PlaySFX(Sfx_ButtonClick, 0.6f);
  EXPECT_FLOAT_EQ(lastShot(), 0.6f);
  EXPECT_EQ(pause._soundText->text, "Sound: on");
}

TEST_F(Polish, TheBackKeyPausesAndResumesWhileALevelIsUpAndQuitAsksTheAppToEnd) {
  engine::AppRequests& requests = engine::Requests(game->World());
  engine::Clock& clock = game->World().GetClock();
  UIPause& pause = *game->main.screens.pause;
  EXPECT_TRUE(requests.Back());
  EXPECT_TRUE(pause.IsPaused());
  EXPECT_EQ(clock.TimeScale(), 0.f);
  const float timer = game->Level().TimeDuration();
  game->Run(1);
  EXPECT_EQ(game->Level().TimeDuration(), timer) << "the level's clock stands still";
  EXPECT_TRUE(requests.Back());
  EXPECT_FALSE(pause.IsPaused());
  EXPECT_EQ(clock.TimeScale(), 1.f);
  EXPECT_FALSE(requests.QuitAsked());
  pause._quitButton->Press();
  EXPECT_FALSE(requests.QuitAsked()) << "hidden with its panel: not pressed";
  pause.Pause();
  pause._quitButton->Press();
  EXPECT_TRUE(requests.QuitAsked());

  // With no level scene the key is left to the platform (the window closes).
  game->World().Scenes().LoadScene(kTrackingScene);
  game->Frame();
  game->Frame();
  EXPECT_FALSE(requests.Back());
}

TEST_F(Polish, ATipGivesWayToAMessageInItsPlaceAndWaitsOutOfSight) {
  game->Frame();
  TipBar& tips = *game->main.screens.tips;
  ASSERT_EQ(tips.Showing(), "booster_sort");
  game->Run(1);
  assets->channels.showMessage.RaiseEvent("There's no boat to sort", false);
  game->Run(1);
  EXPECT_FALSE(Named("TipBar")->ActiveSelf()) << "out of the message's way";
  game->Run(1.5);  // the message has gone; the tip has 2.5 s left
  EXPECT_TRUE(Named("TipBar")->ActiveSelf());
  EXPECT_EQ(tips.Showing(), "booster_sort");
  game->Run(2.7);
  EXPECT_EQ(tips.Showing(), "booster_shuffle");
}

class NewKinds : public PlayFixture {};

TEST_F(NewKinds, AHiddenBoatIsHintedOnceWithTheHandOverIt) {
  json hidden = Boat("Boat_4_Seat_2", 2, 1, "Group_2");
  hidden["TypeOfBoat"] = 1;
  // Behind the other boat, so that it stays hidden while the hint shows.
  UseBoard(Board({Boat("Boat_4_Seat_1", 2, -3, "Group_1"), hidden}));
  Game game(*assets, *content);
  game.Open(2);
  game.Frame();
  game.Frame();
  EXPECT_EQ(game.main.screens.tips->Showing(), "hint_hidden") << "before the boosters' tips";
  engine::GameObject* hand = game.World().Find("TipHand");
  ASSERT_TRUE(hand && hand->ActiveInHierarchy());
  const engine::Vec3 boat = game.BoatNamed("Boat_4_Seat_2").GetTransform().Position();
  const engine::Vec3 over = hand->GetTransform().Position() - boat;
  EXPECT_GT(over.y, 1.f) << "above the hidden boat";
  EXPECT_LT(std::abs(over.x) + std::abs(over.z), 2.f);
  EXPECT_TRUE(Storage::Db::player->Seen("hint_hidden"));
  game.Run(3.7);
  EXPECT_EQ(game.main.screens.tips->Showing(), "booster_sort");
  EXPECT_FALSE(hand->ActiveInHierarchy()) << "a booster's tip has no hand";
}

// A blocked boat's tap tells the drawing to push it ahead and back (the lurch's own
// move may be too short to see); a boat that sails does not.
TEST_F(NewKinds, ABlockedBoatsLurchIsMarkedForTheDrawingAndASailingBoatsIsNot) {
  UseBoard(
      Board({Boat("Boat_4_Seat_1", 2, -3, "Group_1"), Boat("Boat_4_Seat_2", 2, 1, "Group_2")}));
  Game game(*assets, *content);
  game.Open(2);
  game.Run(0.5);
  BoatBehaviour& behind = game.BoatNamed("Boat_4_Seat_2");
  BoatBehaviour& ahead = game.BoatNamed("Boat_4_Seat_1");
  ASSERT_TRUE(behind._animator && ahead._animator);
  behind.Move();
  EXPECT_EQ(behind._animator->TriggerCount("IsLurching"), 1);
  ahead.Move();
  EXPECT_EQ(ahead._animator->TriggerCount("IsLurching"), 0) << "its way is clear: it sails";
}

}  // namespace
}  // namespace play
