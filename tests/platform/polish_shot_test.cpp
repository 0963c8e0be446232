// What players expect to see, in a real window under a private Xvfb: the booster
// buttons' icons and ad badges with a booster's first description, the pause panel
// and its switches (its quit closes the game), a hint with the hand over a new kind of
// boat, passengers with faces, and the banner drawn as a banner. The pictures in
// docs/screens.md came from here (DOCKSIDE_SHOTS_DIR).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Monetization/ApplovinMaxController.h"
#include "Tutorial/TipBar.h"
#include "UI/UIPause.h"
#include "engine/game_object.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_graphics.h"
#include "window_shots.h"

namespace {

using engine::Vec2;
using namespace test;

// Each test plays the game through Shoot, whose steps are keyed by frame: early ones tap or ask
// for something, late ones copy boxes, texts and flags into locals. The checks run after Shoot
// returns, on those locals and on the picture.
class Polish : public WindowShots {
 protected:
  void SetUp() override {
    WindowShots::SetUp();
    // A skip in the base's SetUp returns only from that function, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    AdsAtOnce(R"("ads.network.banner.load_s": 0)");
  }
  // The slack is uneven because a badge may stick out of its button's corner: 12 past the high x
  // and low y edges, but 1 past the other two. For a button spanning x 100 to 180, a badge ending
  // at 192 passes and one ending at 193 fails; one starting at 98 fails too.
  static bool Inside(const Box& inner, const Box& outer) {
    return inner.min.x >= outer.min.x - 1 && inner.min.y >= outer.min.y - 12 &&
           inner.min.x + inner.size.x <= outer.min.x + outer.size.x + 12 &&
           inner.min.y + inner.size.y <= outer.min.y + outer.size.y + 1;
  }
};

TEST_F(Polish, EachBoosterShowsItsIconAndAdBadgeAndTheFirstTipDescribesOne) {
  // Boxes are read one frame short of the 40 so that they match the picture. A name that is not
  // placed adds no entry, so the size check stops the test before at[] could make an empty box for
  // it.
  std::map<std::string, Box> at;
  std::string tip;
  const platform::Image image =
      Shoot("boosters.png", 40,
            {{39, [&](engine::World& w) {
                for (const char* name :
                     {"sort", "shuffle", "vip", "sortIcon", "shuffleIcon", "vipIcon", "sortBadge",
                      "shuffleBadge", "vipBadge", "sortLabelText", "TipBarText"})
                  if (auto box = Placed(w, name)) at[name] = *box;
                tip = Find<TipBar>(w).Showing();
              }}});
  ASSERT_EQ(at.size(), 11u) << "every booster's icon, badge and the tip are drawn";
  EXPECT_EQ(tip, "booster_sort") << "the first booster offered is described first";
  EXPECT_GT(Strokes(image, at["TipBarText"]), 200) << "the description is written";
  EXPECT_GT(Strokes(image, at["sortLabelText"]), 60);
  for (const char* b : {"sort", "shuffle", "vip"}) {
    SCOPED_TRACE(b);
    const Box& button = at[b];
    EXPECT_TRUE(Inside(at[std::string(b) + "Icon"], button));
    const Box& badge = at[std::string(b) + "Badge"];
    EXPECT_TRUE(Inside(badge, button)) << "the badge sits on its button's corner";
    // Inside would also accept a badge on the button's left half, so the centres settle the side.
    EXPECT_GT(badge.Centre().x, button.Centre().x) << "to the right";
    // The badge is the rewarded-ad mark: green with its white play sign.
    EXPECT_TRUE(Near(At(image, badge.min + Vec2(badge.size.x * 0.25f, badge.size.y / 2)),
                     engine::Color{0.2f, 0.65f, 0.3f, 1}, 50));
    EXPECT_GT(Strokes(image, at[std::string(b) + "Icon"]), 40) << "the icon is drawn";
  }
}

TEST_F(Polish, ThePauseButtonOpensThePanelItsSwitchReadsOffAndQuitClosesTheGame) {
  std::optional<Box> panel, music;
  std::string musicText;
  // Starts at a value the check refuses, so a step that never ran cannot pass for stopped time.
  float scale = -1;
  // The order matters: the panel is opened at frame 5, its switch tapped at 20, and the result
  // read at 39, with frames between for each tap to take effect.
  const platform::Image image =
      Shoot("pause.png", 40,
            {{5, [](engine::World& w) { Tap(w, "pause"); }},
             {20, [](engine::World& w) { Tap(w, "music"); }},
             {39, [&](engine::World& w) {
                panel = Placed(w, "PausePanel");
                music = Placed(w, "musicText");
                musicText = w.Find("musicText")->GetComponent<engine::UiText>()->text;
                scale = w.GetClock().TimeScale();
              }}});
  ASSERT_TRUE(panel && music) << "the panel is open";
  EXPECT_NEAR(panel->Centre().x, 270, 2);
  EXPECT_NEAR(panel->Centre().y, 480, 2);
  EXPECT_EQ(musicText, "Music: off");
  EXPECT_GT(Strokes(image, *music), 150);
  EXPECT_EQ(scale, 0.f) << "game time stands still";

  // Counts the steps reached on either side of the quit at frame 20. Frame 15 adds one; frame 60
  // would add another if the game were still running. So 0 means the run ended too early, and 2
  // that the quit did nothing.
  int after = 0;
  Shoot("pause-quit.png", 200,
        {{5, [](engine::World& w) { Tap(w, "pause"); }},
         {20, [](engine::World& w) { Tap(w, "quit"); }},
         {15, [&](engine::World&) { ++after; }},
         {60, [&](engine::World&) { ++after; }}});
  EXPECT_EQ(after, 1) << "the game closed soon after the quit, long before its 200 frames";
}

TEST_F(Polish, ANewKindOfBoatIsHintedWithTheHandOverIt) {
  // Set before Shoot, so that the run starts straight in level 4.
  commandArgs_ = {
      "play", "--level",
      (std::filesystem::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_004.json").string()};
  std::optional<Box> tip;
  std::string showing;
  bool hand = false;
  const platform::Image image = Shoot("hint.png", 40, {{39, [&](engine::World& w) {
                                                          tip = Placed(w, "TipBarText");
                                                          showing = Find<TipBar>(w).Showing();
                                                          engine::GameObject* h = w.Find("TipHand");
                                                          // The hand may exist while switched off, so being
                                                          // found is not enough.
                                                          hand = h && h->ActiveInHierarchy();
                                                        }}});
  ASSERT_TRUE(tip);
  EXPECT_EQ(showing, "hint_basement") << "level 4 brings a basement and a rail";
  EXPECT_TRUE(hand);
  EXPECT_GT(Strokes(image, *tip), 200);
}

// The queue at phone size: every waiting passenger's face is drawn over its head.
TEST_F(Polish, PassengersWearFacesAndTheBannerLooksLikeAnAd) {
  Settings(R"({"ads.sdk_key": ")" + std::string(86, 'k') + R"("})");
  std::optional<Box> install, tag, headline;
  int faces = 0;
  const platform::Image image =
      Shoot("queue-banner.png", 240,
            {{230,
              [](engine::World&) {
                // Without a controller no banner is asked for, and the assertion on its three
                // boxes reports that. The boxes are read nine frames later, which is why the load
                // time has to be short.
                if (auto* ads = KX::Ad::ApplovinMaxController::Instance()) ads->ShowBanner();
              }},
             {239, [&](engine::World& w) {
                install = Placed(w, "Install");
                tag = Placed(w, "AdTag");
                headline = Placed(w, "Headline");
                // Counts the sprites by their owner's name, each match adding one. It is a lower
                // bound and is not compared with the number of passengers.
                for (const engine::SpriteRenderer* s : engine::Render(w).Sprites())
                  faces += s->Owner().Name() == "Face";
              }}});
  EXPECT_GT(faces, 10) << "every passenger has a face";
  ASSERT_TRUE(install && tag && headline) << "the banner is up";
  EXPECT_GT(install->Centre().x, headline->Centre().x) << "the install button at the right";
  // Stricter than the check above: the tag's centre must lie left of the headline's edge, not just
  // of its centre.
  EXPECT_LT(tag->Centre().x, headline->min.x) << "the Ad tag at the left";
  EXPECT_TRUE(Near(At(image, install->min + Vec2(6, install->size.y / 2)),
                   engine::Color{0.16f, 0.45f, 0.85f, 1}, 30));
  EXPECT_GT(Strokes(image, *headline), 100);
}

// Smooth edges blend the rims of what is drawn into what lies behind: the picture
// changes along the edges only. On software GL "auto" leaves them off.
TEST_F(Polish, SmoothEdgesChangeThePictureAlongItsEdgesAndAutoLeavesSoftwareGlsAlone) {
  // One run per mode with the same seed, so that the edge setting is what differs between the
  // pictures. The settings stream is a temporary, closed at the end of its statement, so the file
  // is complete before Shoot starts.
  auto shoot = [&](const std::string& mode) {
    std::ofstream(dir_ / "smooth.json") << R"({"display.smooth_edges": ")" + mode + R"("})";
    extraArgs_ = {"--seed", "7", "--settings", (dir_ / "smooth.json").string()};
    return Shoot("edges-" + mode + ".png", 12, {});
  };
  // Counts pixels whose three channel differences add up to more than 12: differences of 5, 4 and
  // 3 are let through, 5, 5 and 3 count. The loops follow the first picture's size, so the second
  // must be at least as large.
  auto differing = [](const platform::Image& a, const platform::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const uint8_t *p = a.At(x, y), *q = b.At(x, y);
        n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
      }
    return n;
  };
  // The three are shot in this order, each rewriting the same settings file before its run.
  const platform::Image on = shoot("on"), off = shoot("off"), automatic = shoot("auto");
  const int smoothed = differing(on, off), all = off.width * off.height;
  // Both bounds are needed: too few changed pixels means no smoothing, too many means more than
  // edges changed. Of 100,000 pixels, more than 500 and fewer than 5,000 may differ.
  EXPECT_GT(smoothed, all / 200) << "edges blended";
  EXPECT_LT(smoothed, all / 20) << "and nothing but the edges";
  // Measured against the smoothing's own effect, leaving room for small differences between runs:
  // if smoothing changed 4,000 pixels, auto may differ from off in fewer than 1,000.
  EXPECT_LT(differing(automatic, off), smoothed / 4) << "llvmpipe: auto draws as off";
}

}  // namespace
