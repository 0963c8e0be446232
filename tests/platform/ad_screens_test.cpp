// Advertising and consent in the game's window under a private Xvfb: the consent
// form, the notice overlay before the app-open ad on a return to the game, an
// interstitial after a retry and a rewarded ad for an extra dock, each drawn where
// its layout puts it, and a pointer press on its button doing what the game says.

#include <gtest/gtest.h>

#include "Monetization/ApplovinMaxController.h"
#include "Monetization/Inform/Inform.h"
#include "PickupPoint/SO/SlotSO.h"
#include "PickupPoint/UnlockSlot.h"
#include "UI/UIOutOfSlot.h"
#include "UI/UIShowSlotPopup.h"
#include "engine/focus/app_focus.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"
#include "sdk/consent/desktop_consent.h"
#include "window_shots.h"

namespace {

using engine::Vec2;
using namespace test;
using sdk::ads::AdFormat;

const std::string kKey(86, 'k');

// The screens now on, at every size; empty when each fits and reads.
std::string FaultsAtEverySize(engine::World& w) {
  std::string all;
  for (const Vec2 view : kViews)
    for (const std::string& fault : LayoutFaults(w, view)) all += fault + "; ";
  return all;
}

class AdScreens : public WindowShots {
 protected:
  // Advertising on from the start (no wait for remote flags), with `more` settings.
  void Ads(const std::string& more) {
    Settings(R"({"ads.sdk_key": ")" + kKey + R"(", "ads.async_with_remote": false, )" + more + "}");
  }
};

sdk::ads::DesktopAdNetwork& Network(engine::World& w) {
  return sdk::ads::AdNetwork(w);
}

// The close button of the full-screen ad on screen.
engine::GameObject* AdClose(engine::World& w) {
  const sdk::ads::FullScreenAdView* view = Network(w).ShownView();
  engine::UiButton* close = view ? view->close.Get() : nullptr;
  return close && close->Owner().ActiveInHierarchy() ? &close->Owner() : nullptr;
}

std::string AdCloseCaption(engine::World& w) {
  const sdk::ads::FullScreenAdView* view = Network(w).ShownView();
  const engine::UiText* caption = view ? view->closeCaption.Get() : nullptr;
  return caption ? caption->text : "";
}

struct ConsentCase {
  const char* button;
  bool consent;
};

// The form asks in the EEA, centred over the game; each of its answers reaches the
// ad network and sets the ads up.
TEST_F(AdScreens, TheConsentFormStandsCentredAndItsAnswerSetsTheAdsUp) {
  Ads(R"("ads.interstitial_unit": "inter", "consent.debug_geography": "eea")");
  std::optional<Box> card, title;
  bool setUpBefore = true;
  std::string faults = "not looked at";
  const platform::Image image = Shoot(
      "consent.png", 61, {{60, [&](engine::World& w) {
                             ASSERT_TRUE(sdk::consent::Consent(w).FormShowing());
                             card = Placed(w, "Card");
                             for (engine::UiText* text :
                                  w.Find("ConsentForm")->GetComponentsInChildren<engine::UiText>())
                               if (text->Owner().Name() == "Title")
                                 title = PlacedAt(w, text->Owner());
                             setUpBefore = KX::Ad::ApplovinMaxController::IsInitialized;
                             faults = FaultsAtEverySize(w);
                           }}});
  ASSERT_TRUE(card && title) << "the form waits for the player";
  EXPECT_NEAR(card->Centre().x, 270, 2);
  EXPECT_NEAR(card->Centre().y, 480, 40);
  EXPECT_GT(Strokes(image, *title), 100) << "\"Your privacy\" is written";
  EXPECT_FALSE(setUpBefore) << "no ad format before the answer";
  EXPECT_EQ(faults, "") << "the form fits and reads from small phones to tablets";

  for (const ConsentCase& c : {ConsentCase{"consent", true}, ConsentCase{"refuse", false}}) {
    SCOPED_TRACE(c.button);
    std::filesystem::remove_all(dir_ / "data");  // the choice is kept there: a new player
    bool setUp = false, formGone = false;
    std::optional<bool> told;
    Shoot(std::string("consent-") + c.button + ".png", 110,
          {{60,
            [&](engine::World& w) {
              TapAt(w, sdk::consent::Consent(w).FormButton(c.button)->Owner());
            }},
           {109, [&](engine::World& w) {
              formGone = !sdk::consent::Consent(w).FormShowing();
              setUp = KX::Ad::ApplovinMaxController::IsInitialized;
              told = Network(w).HasUserConsent();
            }}});
    EXPECT_TRUE(formGone);
    EXPECT_TRUE(setUp) << "the answer sets the formats up";
    EXPECT_EQ(told, c.consent) << "the network hears the player's answer";
  }
}

// A return to the game with the app-open ad allowed: the notice overlay covers the
// screen and its panel grows in; then the ad; closing it takes the overlay down.
TEST_F(AdScreens, TheNoticeOverlayComesBeforeTheAppOpenAdAndGoesWithIt) {
  Ads(R"("ads.app_open_unit": "open", "ads.network.app_open.watch_s": "1")");
  auto comeBack = [](engine::World& w) {
    KX::Ad::ApplovinMaxController::Instance()->enableFocusAd = true;  // as the pacing allows
    engine::Focus(w).SetPlayerIn(false);
    engine::Focus(w).SetPlayerIn(true);
  };
  std::optional<Box> cover, panel, text;
  std::string faults = "not looked at";
  const platform::Image image =
      Shoot("notice.png", 150, {{90, comeBack}, {149, [&](engine::World& w) {
                                                   cover = Placed(w, "Cover");
                                                   panel = Placed(w, "Panel");
                                                   text = Placed(w, "LoadingText");
                                                   faults = FaultsAtEverySize(w);
                                                 }}});
  ASSERT_TRUE(cover && panel && text) << "the overlay is up";
  EXPECT_NEAR(cover->size.x, 540, 1);
  EXPECT_NEAR(cover->size.y, 960, 1);
  EXPECT_NEAR(panel->Centre().x, 270, 2);
  EXPECT_NEAR(panel->Centre().y, 480, 2);
  EXPECT_GT(Strokes(image, *text), 100) << "its text is written";
  EXPECT_EQ(faults, "");

  bool adUnderOverlay = false, overlayAfterAd = true;
  std::string caption;
  Shoot("notice-ad.png", 520,
        {{90, comeBack},
         {300,
          [&](engine::World& w) {
            adUnderOverlay = Network(w).Showing() == AdFormat::AppOpen &&
                             Find<KX::Ad::Utils::Inform>(w).gobjCover->ActiveSelf();
            caption = AdCloseCaption(w);
            if (engine::GameObject* close = AdClose(w)) TapAt(w, *close);
          }},
         {519, [&](engine::World& w) {
            overlayAfterAd = Find<KX::Ad::Utils::Inform>(w).gobjCover->ActiveSelf();
          }}});
  EXPECT_TRUE(adUnderOverlay) << "the app-open ad once the panel is up";
  EXPECT_EQ(caption, "Close");
  EXPECT_FALSE(overlayAfterAd) << "closing the ad takes the overlay down";
}

// Retry on the out-of-space popup asks for an interstitial: the desktop network's
// card over the game, closed with its button once it may be.
TEST_F(AdScreens, ARetryShowsAnInterstitialThatItsCloseButtonCloses) {
  Ads(R"("ads.interstitial_unit": "inter", "ads.network.interstitial.watch_s": "1")");
  auto retry = [](engine::World& w) {
    Find<UIOutOfSlot>(w).ShowPopup();
    Tap(w, "retry");
  };
  std::optional<Box> card, close;
  std::string faults = "not looked at";
  const platform::Image image =
      Shoot("interstitial.png", 200, {{90, retry}, {199, [&](engine::World& w) {
                                                      ASSERT_EQ(Network(w).Showing(),
                                                                AdFormat::Interstitial);
                                                      card = Placed(w, "Card");
                                                      if (engine::GameObject* c = AdClose(w))
                                                        close = PlacedAt(w, *c);
                                                      faults = FaultsAtEverySize(w);
                                                    }}});
  ASSERT_TRUE(card && close) << "the card with its close button";
  EXPECT_NEAR(card->Centre().x, 270, 2);
  EXPECT_NEAR(card->Centre().y, 480, 2);
  EXPECT_GT(Strokes(image, *close), 50) << "the close button has its label";
  EXPECT_EQ(faults, "") << "the card fits and reads from small phones to tablets";

  bool closed = false;
  Shoot("interstitial-closed.png", 210,
        {{90, retry},
         {200, [](engine::World& w) { TapAt(w, *AdClose(w)); }},
         {209, [&](engine::World& w) { closed = !Network(w).Showing(); }}});
  EXPECT_TRUE(closed);
}

UIShowSlotPopup& SlotPopup(engine::World& w) {
  for (engine::GameObject* root : w.Scenes().LoadedScenes().back()->RootObjects())
    for (UIShowSlotPopup* p : root->GetComponentsInChildren<UIShowSlotPopup>(true))
      if (p->_obj->Name() == "SlotPopup") return *p;
  throw std::runtime_error("no slot popup");
}

// "Watch ad" on the extra-dock offer: the rewarded ad over the game, then its close
// button once the reward is earned; the popup goes and the dock opens.
TEST_F(AdScreens, AWatchedRewardedAdOpensTheExtraDock) {
  Ads(R"("ads.rewarded_unit": "rewarded", "ads.network.rewarded.watch_s": "1")");
  auto watch = [](engine::World& w) { Tap(w, "watch"); };
  auto offer = [](engine::World& w) { Find<UnlockSlot>(w).OpenSlot(); };
  std::optional<Box> card;
  bool popupUnder = false;
  const platform::Image image =
      Shoot("rewarded.png", 130,
            {{90, offer}, {100, watch}, {129, [&](engine::World& w) {
                                           ASSERT_EQ(Network(w).Showing(), AdFormat::Rewarded);
                                           card = Placed(w, "Card");
                                           popupUnder = SlotPopup(w)._obj->ActiveSelf();
                                         }}});
  ASSERT_TRUE(card);
  EXPECT_NEAR(card->Centre().y, 480, 2);
  EXPECT_TRUE(popupUnder) << "the offer waits under the ad";

  std::string caption;
  bool popupGone = false, dockOpen = false;
  Shoot("rewarded-closed.png", 230,
        {{90, offer},
         {100, watch},
         {210,
          [&](engine::World& w) {
            caption = AdCloseCaption(w);
            TapAt(w, *AdClose(w));
          }},
         {229, [&](engine::World& w) {
            popupGone = !SlotPopup(w)._obj->ActiveSelf();
            dockOpen = Find<UnlockSlot>(w).Slot->TypeOfSlot == ETypeOfSlot::Free;
          }}});
  EXPECT_EQ(caption, "Close") << "the reward is earned before the close";
  EXPECT_TRUE(popupGone);
  EXPECT_TRUE(dockOpen) << "the reward opens the extra dock";
}

}  // namespace
