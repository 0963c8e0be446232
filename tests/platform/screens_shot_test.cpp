// The game's screens in a real window under a private Xvfb: each popup or bar is
// drawn where the layout puts it with its text, and a real pointer press on its
// button does what the game says it does.

#include <gtest/gtest.h>

#include <sstream>

#include "Event/RaiseEventSO.h"
#include "Level/LevelController.h"
#include "Loading/Loading.h"
#include "PickupPoint/UnlockSlot.h"
#include "Storage/Db.h"
#include "Storage/LocalDb.h"
#include "UI/ToggleUI.h"
#include "UI/UIBooster.h"
#include "UI/UINextLevel.h"
#include "UI/UIOutOfSlot.h"
#include "UI/UIShowSlotPopup.h"
#include "app/commands.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "window_shots.h"

namespace {

using engine::Vec2;
using namespace test;

// A skip or a failed assertion in the base SetUp returns from that function alone, so the derived
// one has to look for itself before it goes on.
class Screens : public WindowShots {
 protected:
  void SetUp() override {
    WindowShots::SetUp();
    if (IsSkipped()) return;
    AdsAtOnce(R"("ads.network.interstitial.load_s": 0)");
  }
};

// Two runs, the startup picture at 90 frames and the tutorial at 260. Each hook is keyed to the
// frame before its run's count, so the measured box belongs to nearly the same moment as the
// picture.
TEST_F(Screens, TheStartupBarFillsAndTheTutorialShowsItsMessageAndHand) {
  std::optional<Box> bar, message;
  float value = 0;
  const platform::Image startup = Shoot("startup.png", 90,
                                        {{89,
                                          [&](engine::World& w) {
                                            bar = Placed(w, "StartupBar");
                                            value = Find<LoadingScene>(w)._progressSlider->Value();
                                          }}},
                                        true);
  ASSERT_TRUE(bar);
  // The bounds keep the bar part filled, so that its two ends can be told apart. On a bar 300
  // pixels wide, 0.05 fills 15 pixels and 0.9 leaves 30 empty, so samples 6 pixels from either end
  // fall on different sides of the fill's edge.
  EXPECT_GT(value, 0.05f);
  EXPECT_LT(value, 0.9f);
  const engine::Color fill{1, 0.82f, 0.4f, 1};
  EXPECT_TRUE(Near(At(startup, bar->min + Vec2(6, bar->size.y / 2)), fill, 40)) << "filled";
  EXPECT_FALSE(Near(At(startup, bar->min + Vec2(bar->size.x - 6, bar->size.y / 2)), fill, 40));

  const platform::Image tutorial =
      Shoot("tutorial.png", 260,
            {{259, [&](engine::World& w) { message = Placed(w, "TutorialMessageText"); }}}, true);
  ASSERT_TRUE(message) << "the tutorial's message is shown";
  EXPECT_GT(Strokes(tutorial, *message), 200);
}

TEST_F(Screens, TheTitleAndTheBoosterBarShowWhereTheLayoutPutsThem) {
  std::optional<Box> title, bar, sort, strip;
  std::string titleText;
  int32_t built = 0;
  const platform::Image image =
      Shoot("bar.png", 6, {{5, [&](engine::World& w) {
                              title = Placed(w, "TitleText");
                              bar = Placed(w, "BoosterBar");
                              sort = Placed(w, "sort");
                              strip = Placed(w, "BannerCover");
                              titleText = w.Find("TitleText")->GetComponent<engine::UiText>()->text;
                              built = Find<LevelController>(w).CurrentLevel();
                            }}});
  // The banner strip is left out of this check because it may be absent. The bar's bottom is then
  // expected at 960 - 14 = 946, give or take one pixel.
  ASSERT_TRUE(title && bar && sort);
  // A screenshot builds the first level file, level 2, and its progress says so.
  EXPECT_EQ(built, 2);
  EXPECT_EQ(titleText, "Level 2") << "the title names the level on the board";
  EXPECT_LT(title->min.y, 100) << "at the top";
  // On the bottom edge, or on the banner strip while it shows.
  EXPECT_NEAR(bar->min.y + bar->size.y, (strip ? strip->min.y : 960) - 14, 1) << "at the bottom";
  EXPECT_GT(Strokes(image, *title), 150) << "\"Level N\" is written";
  EXPECT_GT(Strokes(image, *sort), 100) << "the sort button has its label";
  EXPECT_TRUE(Near(At(image, sort->min + Vec2(6, sort->size.y / 2)),
                   engine::Color{0.957f, 0.635f, 0.38f, 1}, 40));
}

// Two popups share this component type, so the name of the panel each one holds tells them apart.
// Only the last loaded scene is searched, and a wrong name throws instead of handing back a
// reference to nothing.
UIShowSlotPopup& SlotPopup(engine::World& w, const std::string& panel) {
  for (engine::GameObject* root : w.Scenes().LoadedScenes().back()->RootObjects())
    for (UIShowSlotPopup* p : root->GetComponentsInChildren<UIShowSlotPopup>(true))
      if (p->_obj->Name() == panel) return *p;
  throw std::runtime_error("no slot popup " + panel);
}
UnlockSlot& ExtraDock(engine::World& w) {
  return Find<UnlockSlot>(w);
}

// One row of the popup test. The panel's name also names the two pictures and the failure trace,
// so it has to be unique among the rows.
struct PopupCase {
  const char* panel;
  const char* title;  // the title's text element
  const char* button;
  // Runs at frame 3 in both of a case's runs, so it may rely on nothing that the other run left
  // behind.
  std::function<void(engine::World&)> show;
  // What the press did, seen two frames after it.
  std::function<bool(engine::World&)> done;
  const char* what;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The lambdas capture nothing and reach the game only through the world they are given, which lets
// each row serve several runs.
const std::vector<PopupCase>& Cases() {
  static const std::vector<PopupCase> cases = {
      {"WinPanel", "WinTitleText", "continue",
       [](engine::World& w) { Find<UINextLevel>(w).ShowPopup(); },
       [](engine::World& w) {
         // The screenshot run starts on level 2, so a win that is continued must store 3. The
         // loading screen is checked as well, because the stored number alone would not show that
         // the next level is being loaded.
         return Find<Loading>(w)._loadingScreen->ActiveSelf() &&
                Storage::Db::storage->USER_INFO().level == 3;
       },
       "continue stores the next level and loads it behind the loading screen"},
      {"LosePanel", "LoseTitleText", "retry",
       [](engine::World& w) { Find<UIOutOfSlot>(w).ShowPopup(); },
       [](engine::World& w) { return Find<Loading>(w)._loadingScreen->ActiveSelf(); },
       "retry reloads the level behind the loading screen"},
      {"SlotPopup", "SlotTitleText", "watch", [](engine::World& w) { ExtraDock(w).OpenSlot(); },
       [](engine::World& w) {
         // A closed popup alone would also fit a cancelled offer; the dock turning Free is what
         // shows that the reward arrived.
         return !SlotPopup(w, "SlotPopup")._obj->ActiveSelf() &&
                ExtraDock(w).Slot->TypeOfSlot == ETypeOfSlot::Free;
       },
       "a rewarded ad closes the popup and opens the dock"},
      {"RevivePopup", "ReviveTitleText", "cancel",
       [](engine::World& w) {
         UIShowSlotPopup& p = SlotPopup(w, "RevivePopup");
         // Raises the popup's own event with the dock as its argument, so the offer appears
         // without the board having to be played to a loss.
         p._showPopupEvent->RaiseEvent(&ExtraDock(w));
       },
       [](engine::World& w) {
         // Both conditions could also hold if the offer had never opened. The case's first run
         // rules that out, since it requires the panel to be placed and drawn.
         return !SlotPopup(w, "RevivePopup")._obj->ActiveSelf() &&
                ExtraDock(w).Slot->TypeOfSlot == ETypeOfSlot::Ads;
       },
       "cancel closes the offer and leaves the dock shut"},
  };
  return cases;
}

// Each case takes two runs: the first leaves the popup alone and checks its place and picture, the
// second presses its button and checks the effect. A press therefore cannot disturb the picture
// that is measured.
TEST_F(Screens, EachPopupShowsCentredWithItsTitleAndItsButtonDoesItsJob) {
  const engine::Color cream{0.996f, 0.98f, 0.878f, 1};
  for (const PopupCase& c : Cases()) {
    SCOPED_TRACE(c.panel);
    std::optional<Box> panel, title;
    const platform::Image image =
        Shoot(std::string(c.panel) + ".png", 30, {{3, c.show}, {29, [&](engine::World& w) {
                                                                  panel = Placed(w, c.panel);
                                                                  title = Placed(w, c.title);
                                                                }}});
    ASSERT_TRUE(panel && title);
    // The view is 540 x 960, so its middle is (270, 480).
    EXPECT_NEAR(panel->Centre().x, 270, 2);
    EXPECT_NEAR(panel->Centre().y, 480, 2);
    EXPECT_TRUE(Near(At(image, panel->min + Vec2(20, panel->size.y - 12)), cream));
    EXPECT_GT(Strokes(image, *title), 200) << "the title is written";

    // Latched: one frame from 21 to 28 in which the effect is seen is enough, and later frames
    // cannot undo it. The hooks hold a reference to this flag, so it is declared before the run
    // and read after it.
    bool done = false;
    Steps steps = {{3, c.show}, {20, [&](engine::World& w) { Tap(w, c.button); }}};
    // A rewarded ad plays out over a few frames before its reward.
    for (int frame = 21; frame <= 28; ++frame)
      steps[frame] = [&](engine::World& w) { done = done || c.done(w); };
    Shoot(std::string(c.panel) + "-pressed.png", 30, steps);
    EXPECT_TRUE(done) << c.what;
  }
}

TEST_F(Screens, TheMessageBarShowsItsTextAndABoosterPressLocksTheBar) {
  std::optional<Box> text, bar;
  bool locked = false;
  const platform::Image image =
      Shoot("message.png", 36,
            {{20, [](engine::World& w) { Tap(w, "shuffle"); }},
             // The shuffle's rewarded ad plays out over a few frames.
             {27,
              [&](engine::World& w) {
                UIBooster& b = Find<UIBooster>(w);
                // Starts from whether the bar has buttons at all, as a loop over an empty list
                // would otherwise count as locked.
                locked = !b._buttons.empty();
                for (engine::UiButton* button : b._buttons)
                  locked = locked && !button->interactable;
                // The message is raised here by the test itself, after the lock has been read, and
                // gets eight frames before it is measured at 35.
                Find<ToggleUI>(w)._showMessage->RaiseEvent("There's no boat to sort", false);
              }},
             {35, [&](engine::World& w) {
                text = Placed(w, "MessageBarText");
                bar = Placed(w, "BoosterBar");
              }}});
  EXPECT_TRUE(locked) << "a booster press locks the whole bar";
  ASSERT_TRUE(text && bar) << "the message bar is shown";
  // y grows downwards, so this and the next check keep the whole text inside the 120 pixels just
  // above the bar.
  EXPECT_LE(text->min.y + text->size.y, bar->min.y) << "above the booster bar";
  EXPECT_GT(text->min.y, bar->min.y - 120) << "close above it";
  EXPECT_GT(Strokes(image, *text), 200) << "the message is written";
}

// With advertising on, the banner's strip runs along the bottom edge: the booster
// bar and the message bar stand on it, every button clear of it and pressable.
TEST_F(Screens, TheBottomBarsStandAboveTheBannerStrip) {
  Settings(R"({"ads.sdk_key": ")" + std::string(86, 'k') + R"("})");
  std::optional<Box> strip, bar, sort, message;
  int pressed = 0;
  Shoot("banner.png", 12,
        {{3,
          [&](engine::World& w) {
            Find<ToggleUI>(w)._showMessage->RaiseEvent("Select one boat to the vip slot", true);
            // The counter hangs on the first button in the list while the tap goes to the object
            // named "sort", so the test needs sort to stay first in the bar.
            Find<UIBooster>(w)._buttons[0]->onClick.Add(engine::ListenerKey::Of(&pressed, 0),
                                                        [&pressed] { ++pressed; });
          }},
         {8, [&](engine::World& w) {
            strip = Placed(w, "BannerCover");
            bar = Placed(w, "BoosterBar");
            sort = Placed(w, "sort");
            message = Placed(w, "MessageBar");
            // Pressed after the boxes are taken, so they show the bar before the press has any
            // effect. The frames left until 12 let the click arrive before the count is read.
            Tap(w, "sort");
          }}});
  ASSERT_TRUE(strip && bar && sort && message);
  EXPECT_NEAR(strip->min.y + strip->size.y, 960, 1) << "the strip along the bottom edge";
  EXPECT_LE(bar->min.y + bar->size.y, strip->min.y) << "the booster bar above it";
  EXPECT_LE(message->min.y + message->size.y, bar->min.y) << "the message bar above the bar";
  EXPECT_EQ(pressed, 1) << "a press on the lifted sort button reaches it";
}

// A screenshot is no step of the player's game: a level won and continued in it
// leaves the data folder's progress as it was.
TEST_F(Screens, AScreenshotLeavesThePlayersProgressAsItWas) {
  // Three different levels keep the outcomes apart: 5 is stored beforehand, 2 is the one built and
  // 3 follows the win. A run that wrote its progress back would leave 3 in the folder.
  std::ostringstream out, err;
  ASSERT_EQ(app::Main({"--data-dir", (dir_ / "data").string(), "store", "set", "USER_INFO",
                       R"({"coin":0,"score":0,"level":5,"roundsPlayed":4})"},
                      out, err),
            0)
      << err.str();
  int32_t during = 0;
  Shoot("progress.png", 30,
        {{3, [](engine::World& w) { Find<UINextLevel>(w).ShowPopup(); }},
         {20, [](engine::World& w) { Tap(w, "continue"); }},
         {25, [&](engine::World&) { during = Storage::Db::storage->USER_INFO().level; }}});
  // Without this check an unchanged 5 would prove little, since a press that missed its button
  // would leave it unchanged too.
  EXPECT_EQ(during, 3) << "level 2 won: level 3 next, for the run";
  std::ostringstream got, gotErr;
  ASSERT_EQ(
      app::Main({"--data-dir", (dir_ / "data").string(), "store", "get", "USER_INFO"}, got, gotErr),
      0)
      << gotErr.str();
  EXPECT_NE(got.str().find("\"level\":5"), std::string::npos) << got.str();
}

}  // namespace
