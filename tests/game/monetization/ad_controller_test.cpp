#include <gtest/gtest.h>

#include <optional>

#include "Monetization/Inform/Inform.h"
#include "ads_fixture.h"

namespace {

using KX::Ad::ApplovinMaxController;
using KX::Ad::ShowAdResult;

struct AdController : test::AdsWorld, ::testing::Test {};

// Every gate alone and together: a refused interstitial hears the union of the failed
// gates; an app-open request hears Unknown; a rewarded request only needs the set-up.
TEST_F(AdController, GatesAloneAndTogether) {
  struct Case {
    bool noAd, turnOn, initialised;
    int inter;
  };
  const Case cases[] = {
      {true, true, true, 2},     {false, false, true, 8}, {false, true, false, 4},
      {false, false, false, 12}, {true, false, true, 10}, {true, false, false, 14},
      {true, true, false, 6},
  };
  for (const Case& c : cases) {
    test::AdsWorld run;
    run.Start([&](ApplovinMaxController& a) {
      if (!c.initialised) a.apiKey = "";  // the SDK never starts
    });
    run.Step(1.5);
    ASSERT_EQ(ApplovinMaxController::IsInitialized, c.initialised);
    run.ads->isNoAd = c.noAd;
    run.ads->isTurnOnAd = c.turnOn;
    std::optional<ShowAdResult> inter, open;
    run.ads->ShowInterstitial([&](ShowAdResult r) { inter = r; });
    run.ads->ShowOpenAdIfAvailable([&](ShowAdResult r) { open = r; });
    int notReady = 0;
    run.ads->ShowRewardedAd(nullptr, nullptr, [&] { ++notReady; });
    ASSERT_TRUE(inter && open);
    EXPECT_EQ(static_cast<int>(*inter), c.inter) << c.noAd << c.turnOn << c.initialised;
    EXPECT_EQ(*open, ShowAdResult::Unknown);
    EXPECT_EQ(notReady, c.initialised ? 0 : 1);  // the no-ads state and the switch do not apply
    EXPECT_EQ(run.Count("interstitial shown"), 0);
    run.Step(0.1);
    EXPECT_EQ(run.Count("rewarded shown"), c.initialised ? 1 : 0);
  }
}

TEST_F(AdController, OpenGatesWithNothingLoadedAnswerAdNotAvailable) {
  network.Of(sdk::ads::AdFormat::Interstitial).fill = 0;
  network.Of(sdk::ads::AdFormat::AppOpen).fill = 0;
  Start();
  Ready();
  std::optional<ShowAdResult> inter, open;
  ads->ShowInterstitial([&](ShowAdResult r) { inter = r; });
  ads->ShowOpenAdIfAvailable([&](ShowAdResult r) { open = r; });
  EXPECT_EQ(inter, ShowAdResult::AdNotAvailable);
  EXPECT_EQ(open, ShowAdResult::AdNotAvailable);
}

TEST_F(AdController, EmptyOrMisshapenKeySwitchesAdvertisingOff) {
  // 86 characters, but one of them outside the key's alphabet.
  const std::string misshapen = std::string(85, 'a').append("!");
  for (const std::string& key : {std::string(), std::string(85, 'a'), misshapen}) {
    test::AdsWorld run;
    run.Start([&](ApplovinMaxController& a) { a.apiKey = key; });
    run.Step(2);
    EXPECT_FALSE(ApplovinMaxController::IsInitialized);
    EXPECT_FALSE(sdk::ads::AdNetwork(run.world).IsInitialized());
    size_t offLines = 0;
    for (const auto& line : run.log.Lines())
      offLines += line.text.rfind("advertising is off: ", 0) == 0;
    EXPECT_EQ(offLines, 1u) << key;
    EXPECT_TRUE(run.netEvents.empty());
  }
  EXPECT_TRUE(KX::Ad::IsSdkKey(std::string(43, 'A') + std::string(20, '-') + std::string(23, '_')));
}

TEST_F(AdController, RetryDelayDoublesUpToSixtyFourSeconds) {
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int attempt = 1; attempt <= 8; ++attempt)
    EXPECT_FLOAT_EQ(ApplovinMaxController::RetryDelay(attempt), expected[attempt - 1]);
}

// Loads that fail are retried after 2, 4, ... 64 s of game time; a success resets the
// wait; only interstitial and rewarded loads retry.
TEST_F(AdController, FailedLoadsRetryWithTheDoublingDelayInGameTime) {
  for (auto& f : network.formats) f.loadSeconds = 0;
  sdk::ads::ParseAttemptSet("1-7,9", network.Of(sdk::ads::AdFormat::Interstitial).failLoads);
  network.Of(sdk::ads::AdFormat::AppOpen).fill = 0;
  std::vector<double> loads;
  sdk::ads::AdNetwork(world).onEvent.Add(
      engine::ListenerKey::Of(&loads, 0), [&](const sdk::ads::NetworkEvent& e) {
        if (e.format == sdk::ads::AdFormat::Interstitial && e.op == "load") loads.push_back(e.t);
      });
  Start();
  Step(240, 1.0 / 20);
  ASSERT_GE(loads.size(), 8u);
  const double gaps[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(loads[i + 1] - loads[i], gaps[i], 0.2) << i;
  // The eighth load succeeds; the ninth is the load after a show and fails again.
  ads->isTurnOnAd = true;
  ads->ShowInterstitial();
  Step(6, 1.0 / 20);
  ASSERT_GE(loads.size(), 10u);
  EXPECT_NEAR(loads[9] - loads[8], 2, 0.2);
  EXPECT_EQ(Count("app_open load"), 1);  // no retry of its own
}

TEST_F(AdController, RetryWaitsInGameTime) {
  sdk::ads::ParseAttemptSet("1", network.Of(sdk::ads::AdFormat::Rewarded).failLoads);
  Start();
  Step(1.0);
  ASSERT_EQ(Count("rewarded load-failed NetworkError"), 1);
  world.GetClock().SetTimeScale(0);  // the game paused (no network, say)
  Step(10);
  EXPECT_EQ(Count("rewarded load"), 1);
  world.GetClock().SetTimeScale(1);
  Step(2.1);
  EXPECT_EQ(Count("rewarded load"), 2);
}

TEST_F(AdController, RewardedEarnedOrClosedEarlyRunsExactlyOneCallback) {
  for (bool earn : {true, false}) {
    test::AdsWorld run;
    run.network.Of(sdk::ads::AdFormat::Rewarded).earnReward = {earn};
    run.Start();
    run.Ready();
    int rewarded = 0, notRewarded = 0, notReady = 0;
    run.ads->ShowRewardedAd([&] { ++rewarded; }, [&] { ++notRewarded; }, [&] { ++notReady; });
    run.Step(4);
    EXPECT_EQ(rewarded, earn ? 1 : 0);
    EXPECT_EQ(notRewarded, earn ? 0 : 1);
    EXPECT_EQ(notReady, 0);
    EXPECT_FALSE(run.ads->isRewardAdCompleted);
    // The close loads the next one at once; the next show has its own callbacks.
    EXPECT_EQ(run.Count("rewarded load"), 2);
    run.Step(1);
    run.ads->ShowRewardedAd(nullptr, nullptr, nullptr);
    run.Step(4);
    EXPECT_EQ(rewarded + notRewarded, 1);
    EXPECT_EQ(run.ads->db->WATCH_AD_NUM_ALL_GAME_LIFE(), earn ? 2 : 0);
  }
}

TEST_F(AdController, RewardedLoadFailureReportsRewardAdStartedFalse) {
  sdk::ads::ParseAttemptSet("1,2", network.Of(sdk::ads::AdFormat::Rewarded).failLoads);
  Start();
  Step(8);
  const auto started = Named("reward ad started");
  ASSERT_EQ(started.size(), 2u);
  for (const auto* e : started) {
    EXPECT_EQ(std::get<std::string>(e->fields[0].value), "False");
    EXPECT_EQ(std::get<std::string>(e->fields[1].value), "rewarded-unit");
  }
  EXPECT_TRUE(ads->IsRewardAdAvailable());
}

// A display failure answers once, closes the notice overlay and loads the next ad.
TEST_F(AdController, DisplayFailureAnswersOnceAndClosesTheOverlay) {
  sdk::ads::ParseAttemptSet("1", network.Of(sdk::ads::AdFormat::Interstitial).failShows);
  Start();
  Ready();
  ads->isTurnOnAd = true;
  std::vector<ShowAdResult> answers;
  ads->ShowInterstitialWithScreenText([&](ShowAdResult r) { answers.push_back(r); });
  ASSERT_TRUE(ads->inform->gobjCover->ActiveSelf());
  Step(8);
  EXPECT_EQ(answers, std::vector<ShowAdResult>{ShowAdResult::AdNotAvailable});
  EXPECT_FALSE(ads->inform->gobjCover->ActiveSelf());
  EXPECT_EQ(Count("interstitial display-failed AdDisplayFailed"), 1);
  EXPECT_EQ(Count("interstitial load"), 2);
  // The next one shows and completes through the same path.
  ads->ShowInterstitialWithScreenText([&](ShowAdResult r) { answers.push_back(r); });
  Step(10);
  EXPECT_EQ(answers,
            (std::vector<ShowAdResult>{ShowAdResult::AdNotAvailable, ShowAdResult::Completed}));
  EXPECT_FALSE(ads->inform->gobjCover->ActiveSelf());
}

TEST_F(AdController, AppOpenDisplayFailureClosesTheOverlay) {
  sdk::ads::ParseAttemptSet("1", network.Of(sdk::ads::AdFormat::AppOpen).failShows);
  Start();
  Ready();
  ads->isTurnOnAd = true;
  ads->enableFocusAd = true;
  engine::Focus(world).SetPlayerIn(false);
  engine::Focus(world).SetPlayerIn(true);
  EXPECT_TRUE(ads->inform->gobjCover->ActiveSelf());
  Step(6);
  EXPECT_EQ(Count("app_open display-failed AdDisplayFailed"), 1);
  EXPECT_FALSE(ads->inform->gobjCover->ActiveSelf());
}

// The return from the game's own full-screen ad shows no app-open ad; the next return
// of the player does.
TEST_F(AdController, ReturnFromAnAdsOwnFocusLossShowsNoAppOpenAd) {
  Start();
  Ready();
  ads->isTurnOnAd = true;
  ads->enableFocusAd = true;
  std::optional<ShowAdResult> result;
  ads->ShowInterstitial([&](ShowAdResult r) { result = r; });
  Step(0.2);
  EXPECT_FALSE(engine::Focus(world).HasFocus());
  Step(4);
  EXPECT_EQ(result, ShowAdResult::Completed);
  EXPECT_TRUE(engine::Focus(world).HasFocus());
  EXPECT_FALSE(ads->exceptFocusAd);  // cleared by that return
  EXPECT_EQ(Count("app_open shown"), 0);
  EXPECT_FALSE(ads->inform->gobjCover->ActiveSelf());

  engine::Focus(world).SetPlayerIn(false);
  engine::Focus(world).SetPlayerIn(true);
  Step(8);
  EXPECT_EQ(Count("app_open shown"), 1);
  EXPECT_EQ(Count("app_open closed"), 1);
  // The app-open ad's own return (it does not set the skip flag) finds none loaded.
  EXPECT_EQ(Count("app_open shown"), 1);
  EXPECT_FALSE(ads->inform->gobjCover->ActiveSelf());

  ads->enableFocusAd = false;
  engine::Focus(world).SetPlayerIn(false);
  engine::Focus(world).SetPlayerIn(true);
  Step(6);
  EXPECT_EQ(Count("app_open shown"), 1);
}

TEST_F(AdController, BannerMrecAndTheNoAdsState) {
  Start([](ApplovinMaxController& a) {
    a.useBannerAdaptive = true;
    a.bannerPlacement = "home";
  });
  Ready();
  auto& net = sdk::ads::AdNetwork(world);
  EXPECT_EQ(net.AdViewExtraParameter(sdk::ads::AdFormat::Banner, "adaptive_banner"), "true");
  EXPECT_EQ(net.AdViewPlacement(sdk::ads::AdFormat::Banner), "home");
  ads->isTurnOnAd = false;
  ads->ShowBanner();
  EXPECT_FALSE(net.AdViewVisible(sdk::ads::AdFormat::Banner));  // switched off
  ads->isTurnOnAd = true;
  ads->ShowBanner();
  ads->ShowMREC("pause");
  EXPECT_TRUE(net.AdViewVisible(sdk::ads::AdFormat::Banner));
  EXPECT_TRUE(net.AdViewVisible(sdk::ads::AdFormat::Mrec));
  EXPECT_EQ(net.AdViewPlacement(sdk::ads::AdFormat::Mrec), "pause");
  EXPECT_TRUE(ads->IsMrecAvailable());
  EXPECT_FLOAT_EQ(ads->LayoutOfBanner().width, 540);
  ads->SetIsNoAd(true);
  EXPECT_FALSE(net.AdViewVisible(sdk::ads::AdFormat::Banner));
  EXPECT_FALSE(net.AdViewVisible(sdk::ads::AdFormat::Mrec));
  ads->SetIsNoAd(false);
  EXPECT_TRUE(net.AdViewVisible(sdk::ads::AdFormat::Banner));
}

// Consent by geography, accepted, refused, dismissed again and again, failed: the answer
// reaches the SDK and the formats are set up in every case, once.
TEST_F(AdController, ConsentAnswerReachesTheSdk) {
  using sdk::consent::DebugGeography;
  using sdk::consent::ScriptedAnswer;
  struct Case {
    DebugGeography geography;
    ScriptedAnswer answer;
    bool consent;
    int forms;
  };
  const Case cases[] = {
      {DebugGeography::NotEEA, ScriptedAnswer::Accept, false, 0},
      {DebugGeography::EEA, ScriptedAnswer::Accept, true, 1},
      {DebugGeography::EEA, ScriptedAnswer::Refuse, false, 1},
      {DebugGeography::EEA, ScriptedAnswer::Dismiss, false, 3},
      {DebugGeography::EEA, ScriptedAnswer::UpdateError, false, 0},
      {DebugGeography::EEA, ScriptedAnswer::LoadError, false, 0},
      {DebugGeography::EEA, ScriptedAnswer::ShowError, false, 0},
  };
  for (const Case& c : cases) {
    test::AdsWorld run;
    run.consent.answer = c.answer;
    int initialised = 0;
    ApplovinMaxController::OnInitializedEvent = [&] { ++initialised; };
    run.Start([&](ApplovinMaxController& a) { a.debugGeography = c.geography; });
    run.Step(4);
    auto& net = sdk::ads::AdNetwork(run.world);
    ASSERT_TRUE(net.HasUserConsent().has_value()) << static_cast<int>(c.answer);
    EXPECT_EQ(*net.HasUserConsent(), c.consent) << static_cast<int>(c.answer);
    EXPECT_EQ(sdk::consent::Consent(run.world).FormsShown(), c.forms);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(run.ads->IsInterstitialAvailable());
    EXPECT_EQ(net.UserId(), run.ads->db->UUID());
    // The flow leaves the consent-dialog key alone.
    EXPECT_FALSE(run.ads->db->HAS_SHOW_CONSENT_DIALOG());
    run.ads->OnInitSdk(!c.consent);  // a second answer is ignored
    EXPECT_EQ(*net.HasUserConsent(), c.consent);
    ApplovinMaxController::OnInitializedEvent = nullptr;
  }
}

// Ads stay off until the first remote-flag fetch ends; one that fails (no service
// here) leaves "turn_on_ads" at its default, on.
TEST_F(AdController, AsyncWithRemoteKeepsAdsOffUntilTheFirstFetchEnds) {
  Start([](ApplovinMaxController& a) { a.asyncWithRemote = true; });
  EXPECT_FALSE(ads->isTurnOnAd);
  std::optional<ShowAdResult> result;
  ads->ShowInterstitial([&](ShowAdResult r) { result = r; });
  EXPECT_EQ(static_cast<int>(*result), 12);
  Ready();
  EXPECT_TRUE(ads->isTurnOnAd);
  ads->ShowInterstitial([&](ShowAdResult r) { result = r; });
  Step(4);
  EXPECT_EQ(result, ShowAdResult::Completed);
}

}  // namespace
