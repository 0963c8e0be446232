// The level's screens: the title, the message bar, the booster bar's lock, the win
// popup's sound and continue, the slot popup's cancel, and the tutorial's hand.

#include <map>

#include "Boat/Booster/VipSlotBooster.h"
#include "Tutorial/FirstTutorial.h"
#include "UI/LevelPopups.h"
#include "UI/ToggleUI.h"
#include "UI/UIBooster.h"
#include "UI/UINextLevel.h"
#include "UI/UIShowSlotPopup.h"
#include "UI/UITitle.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "play_fixture.h"

namespace play {
namespace {

// Each test gets a fresh run opened at stored level 2. The shortcuts go through `game` on every
// call, so they still point at live screens after a test has replaced the run.
class Screens : public PlayFixture {
 protected:
  void SetUp() override {
    game = std::make_unique<Game>(*assets, *content);
    // The layout without the banner strip, which the window's shots measure.
    game->Flags({{"lvl_start_ad", {{"payload", {{"banner", -1}}}}}});
    game->Open(2);
  }
  LevelScreens& S() { return game->main.screens; }
  bool MessageShown() { return S().message->_obj->ActiveSelf(); }
  std::unique_ptr<Game> game;
};

TEST_F(Screens, TheTitleIsTheStoredLevelEvenPastTheLastLevelFile) {
  // The old run is destroyed first. Assigning straight away would build the new Game while the old
  // one was still alive, and the two would overlap.
  game.reset();
  game = std::make_unique<Game>(*assets, *content);
  game->Open(99);
  EXPECT_EQ(game->main.screens.title->_level->text, "Level 99");
}

// A plain message starts a two-second hide that a later plain message neither restarts nor
// cancels; a looping message does cancel it. The raises act at once, and only the hide needs time
// to run.
TEST_F(Screens, MessagesHideTwoSecondsAfterTheFirstUnlessALoopingOneCameSince) {
  ShowMessageEventSO& show = assets->channels.showMessage;
  show.RaiseEvent("There's no boat to sort", false);
  EXPECT_TRUE(MessageShown());
  game->Run(1);
  show.RaiseEvent("second", false);
  EXPECT_EQ(S().message->_message->text, "second") << "replaced at once";
  // Now 2.1 s after the first message but only 1.1 s after the second. A timer restarted by the
  // second would still be showing it.
  game->Run(1.1);
  EXPECT_FALSE(MessageShown()) << "hidden two seconds after the first";

  // A looping message outlives the hide of a message shown before it...
  show.RaiseEvent("There's no boat to sort", false);
  game->Run(1);
  show.RaiseEvent("Select one boat to the vip slot", true);
  // The plain message's hide fell due one second into this run, so a bar still shown at the end
  // proves that the looping message dropped it.
  game->Run(3);
  EXPECT_TRUE(MessageShown());
  // ...until hidden, or until a later message times out.
  assets->channels.hideMessage.RaiseEvent(false);
  EXPECT_FALSE(MessageShown());
  show.RaiseEvent("Vip slot already have a boat", true);
  // Reverse order: the plain message replaces the looping one and brings its own two-second hide,
  // so the bar does not stay up for good.
  show.RaiseEvent("There's no boat to sort", false);
  game->Run(2.1);
  EXPECT_FALSE(MessageShown());
}

TEST_F(Screens, TheBoosterBarLocksForThreeSecondsFromEachUseWithoutStretching) {
  UIBooster& bar = *S().boosters;
  // Returns at the first button that can be pressed, so a false result means at least one is free,
  // not all. Each button visited must also wear the disabled colour exactly when it cannot be
  // pressed. An empty bar would count as locked, hence the size check before the first call.
  auto locked = [&] {
    for (engine::UiButton* b : bar._buttons) {
      EXPECT_EQ(b->interactable, !(b->Image()->color == bar._disableColor));
      if (b->interactable) return false;
    }
    return true;
  };
  ASSERT_EQ(bar._buttons.size(), 3u);
  EXPECT_FALSE(locked());
  assets->channels.boostersUsed.RaiseEvent();
  EXPECT_TRUE(locked());
  game->Run(1);
  assets->channels.boostersUsed.RaiseEvent();
  // 2.9 s after the first use and 1.9 s after the second. The next 0.2 s passes the three-second
  // mark; a lock stretched by the second use would last until 4 s.
  game->Run(1.9);
  EXPECT_TRUE(locked());
  game->Run(0.2);
  EXPECT_FALSE(locked()) << "active again three seconds after the first use";

  // The bar's buttons run the boosters: shuffle raises the boosters-used channel.
  Raises used(assets->channels.boostersUsed);
  bar._buttons[1]->Press();
  game->AfterAd();
  EXPECT_EQ(used(), 1);
  EXPECT_TRUE(locked());
  bar._buttons[1]->Press();
  EXPECT_EQ(used(), 1) << "a locked button ignores presses";
}

TEST_F(Screens, TheWinPopupPlaysItsSoundOnceAndContinueRaisesTheContinueChannel) {
  Raises next(assets->channels.continueLevel);
  // Raised twice with no frame between, so the popup must itself ignore the repeat for the sound
  // to be counted once.
  assets->channels.levelCleared.RaiseEvent();
  assets->channels.levelCleared.RaiseEvent();
  EXPECT_TRUE(S().win->_obj->ActiveSelf());
  EXPECT_TRUE(S().win->_particleFireWork->ActiveSelf());
  EXPECT_EQ(game->Played("Sfx_Popup_Win"), 1);
  // The fireworks go off as they are shown, and show over the popup's dimmed backdrop.
  auto* fireworks = S().win->_particleFireWork->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(fireworks, nullptr);
  // Particles appear only as time passes, so the system needs a few frames before its count can be
  // above zero.
  game->Run(0.2);
  EXPECT_TRUE(fireworks->IsPlaying());
  EXPECT_GT(fireworks->ParticleCount(), 0);
  EXPECT_TRUE(fireworks->overInterface);
  S().win->_continueButton->Press();
  EXPECT_EQ(next(), 1);
}

TEST_F(Screens, CancelOnTheSlotPopupRaisesItsChannelBeforeHiding) {
  UIShowSlotPopup& popup = *S().extraDock;
  game->main.extraDocks.at(0)->OpenSlot();
  ASSERT_TRUE(popup._obj->ActiveSelf());
  ASSERT_TRUE(popup._background->ActiveSelf());
  // Starts false, so the test also fails if the cancel channel is never raised, not only if the
  // popup hides first.
  bool shownAtCancel = false;
  assets->channels.reviveCancelled.OnEventRaised.Add(
      engine::ListenerKey::Of(this, 0), [&] { shownAtCancel = popup._obj->ActiveSelf(); });
  popup._cancelButton->Press();
  // The listener holds references to this test's locals, so it must be removed, under the same
  // key, before they go out of scope.
  assets->channels.reviveCancelled.OnEventRaised.Remove(engine::ListenerKey::Of(this, 0));
  EXPECT_TRUE(shownAtCancel);
  EXPECT_FALSE(popup._obj->ActiveSelf());
  EXPECT_FALSE(popup._background->ActiveSelf());
}

// Opens the tutorial level and keeps its four boats in the order the tutorial lists them, which is
// the order the hand follows. A failed assertion in SetUp skips the test body, so the tests use
// these pointers unchecked. They do not own what they point to, which lives in `game`.
class Tutorial : public PlayFixture {
 protected:
  void SetUp() override {
    game = std::make_unique<Game>(*assets, *content);
    game->Open(1);
    game->Run(0.1);
    tutorial = game->World().FindComponent<FirstTutorial>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->_boats.size(), 4u);
    boats = tutorial->_boats;
    first = boats[0];
    second = boats[1];
  }
  // The hand hangs from an anchor that is itself a child of the boat, so the boat pointed at is
  // one parent further up.
  engine::Transform* HandAnchor() { return tutorial->_hand->Parent(); }
  bool HandShown() { return tutorial->_hand->Owner().ActiveSelf(); }
  bool MessageShown() { return tutorial->_messageObject->ActiveSelf(); }

  std::unique_ptr<Game> game;
  FirstTutorial* tutorial = nullptr;
  BoatBehaviour* first = nullptr;
  BoatBehaviour* second = nullptr;
  std::vector<BoatBehaviour*> boats;
};

// Departures are raised by hand, so no boat has to sail. The second boat leaves first: the message
// goes at that first departure, but the hand stays put. When the first boat then leaves, the hand
// must skip the second, already gone, and land on the third.
TEST_F(Tutorial, TheHandStaysOnTheFirstWaitingBoatAndGoesWithTheLast) {
  EXPECT_EQ(&HandAnchor()->Parent()->Owner(), &first->Owner());
  EXPECT_TRUE(MessageShown());
  second->OnFirstMoveAction.Raise(second);
  EXPECT_FALSE(MessageShown());
  EXPECT_EQ(&HandAnchor()->Parent()->Owner(), &first->Owner()) << "still on the first boat";
  first->OnFirstMoveAction.Raise(first);
  EXPECT_EQ(&HandAnchor()->Parent()->Owner(), &boats[2]->Owner()) << "on to the third";
  boats[2]->OnFirstMoveAction.Raise(boats[2]);
  EXPECT_TRUE(HandShown());
  boats[3]->OnFirstMoveAction.Raise(boats[3]);
  EXPECT_FALSE(HandShown()) << "gone with the last";
}

TEST_F(Tutorial, ABoatTakenByTheVipBoosterCountsAsItsDeparture) {
  // The test raises no departure itself here; the booster's move alone has to reach the tutorial.
  game->main.vip->MoveToVipSlot(first);
  EXPECT_FALSE(MessageShown());
  EXPECT_EQ(&HandAnchor()->Parent()->Owner(), &second->Owner());
  EXPECT_TRUE(HandShown());
}

TEST_F(Tutorial, TheHandFacesTheCameraTiltedAtAFixedAngle) {
  game->Run(0.1);
  engine::Transform& hand = *tutorial->_hand;
  engine::Camera* camera = engine::Camera::Main(game->World());
  ASSERT_NE(camera, nullptr);
  const engine::Vec3 to = camera->GetTransform().Position() - hand.Position();
  // The height difference is dropped so that only the heading towards the camera counts; the tilt
  // and roll stay fixed wherever the camera is.
  const float yaw = engine::QuatToEuler(engine::LookRotation({to.x, 0, to.z})).y;
  const engine::Quat expected = engine::EulerToQuat({-60, yaw, -30});
  // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
  // within 1e-4 of 1 allows about 1.6 degrees of difference.
  EXPECT_NEAR(std::abs(glm::dot(hand.Rotation(), expected)), 1.f, 1e-4f);
}

}  // namespace
}  // namespace play
namespace play {
namespace {
TEST_F(Tutorial, TheMessageIsLaidOutOnTheScreen) {
  bool found = false;
  // An active object may still have no place on the screen, so the message is looked for among the
  // graphics actually laid out.
  for (const engine::UiPlacement& p : engine::Ui(game->World()).Layout({540, 960}))
    found |= p.graphic->Owner().Name() == "TutorialMessage";
  EXPECT_TRUE(MessageShown());
  EXPECT_TRUE(found);
}
}  // namespace
}  // namespace play
namespace play {
namespace {

// The screens at phone sizes from 360 x 640 to tablets: every shown element lies
// inside the view, the bars keep to their edges and the popup's buttons do not overlap.
TEST_F(Screens, EveryScreenFitsTheViewFromSmallPhonesToTablets) {
  assets->channels.offerRevive.RaiseEvent(game->main.extraDocks.at(0));
  assets->channels.showMessage.RaiseEvent("Select one boat to the vip slot", true);
  game->Run(0.5);  // the offer has popped in
  for (const engine::Vec2 view : {engine::Vec2(360, 640), engine::Vec2(540, 960),
                                  engine::Vec2(1080, 2400), engine::Vec2(1536, 2048)}) {
    SCOPED_TRACE(testing::Message() << view.x << " x " << view.y);
    // Keyed by object name, so if several graphics share a name the last one laid out is kept.
    std::map<std::string, std::pair<engine::Vec2, engine::Vec2>> at;
    for (const engine::UiPlacement& p : engine::Ui(game->World()).Layout(view)) {
      // Y grows downwards: `lo` is the top left corner and `hi` the bottom right. The checks allow
      // half a pixel for rounding.
      const engine::Vec2 lo = p.min, hi = p.min + p.size;
      EXPECT_GE(lo.x, -0.5f) << p.graphic->Owner().Name();
      EXPECT_GE(lo.y, -0.5f) << p.graphic->Owner().Name();
      EXPECT_LE(hi.x, view.x + 0.5f) << p.graphic->Owner().Name();
      EXPECT_LE(hi.y, view.y + 0.5f) << p.graphic->Owner().Name();
      at[p.graphic->Owner().Name()] = {lo, hi};
      // Readable: no line of text under 11 pixels high.
      if (auto* text = dynamic_cast<engine::UiText*>(p.graphic)) {
        EXPECT_GE(text->fontSize * p.scale.y, 11.f) << p.graphic->Owner().Name();
      }
    }
    // Checked before the lookups below, because indexing a map with a missing name adds a zero
    // rectangle, and a zero bottom edge would pass the title's check.
    ASSERT_TRUE(at.count("Title") && at.count("BoosterBar") && at.count("MessageBar"));
    EXPECT_LT(at["Title"].second.y, view.y * 0.12f) << "the title at the top";
    // The booster bar on the bottom edge, or on the banner strip while it shows.
    const float ground = at.count("BannerCover") ? at["BannerCover"].first.y : view.y;
    EXPECT_LE(at["BoosterBar"].second.y, ground + 0.5f) << "the booster bar clear of the banner";
    // The bar's lower edge may float at most 3% of the view's height above the ground, which is
    // 19.2 pixels in a view 640 high.
    EXPECT_GT(at["BoosterBar"].second.y, ground - view.y * 0.03f)
        << "the booster bar at the bottom";
    EXPECT_LE(at["MessageBar"].second.y, at["BoosterBar"].first.y) << "above the bar";
    ASSERT_TRUE(at.count("watch") && at.count("cancel"));
    // The buttons are stacked, so it is enough that the bottom of one is no lower than the top of
    // the other.
    EXPECT_LE(at["watch"].second.y, at["cancel"].first.y) << "the offer's buttons apart";
  }
}

}  // namespace
}  // namespace play
