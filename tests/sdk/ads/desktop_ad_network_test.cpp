/*
 * Tests the desktop ad network by stepping an engine world at 60 frames a second, so loads, shows
 * and closes are timed by frames and not by real waiting. The first cases cover the parsing of
 * attempt sets and settings. The later ones mostly build a NetworkRun, which starts the network
 * and logs ad callbacks and focus changes in one list. A test then loads, runs some frames, shows,
 * and compares the list with the exact order it expects; taking the list also empties it, so each
 * comparison covers only what came since the last one.
 */
#include "sdk/ads/desktop_ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/device_facts.h"
#include "engine/focus/app_focus.h"
#include "engine/game_object.h"
#include "engine/settings.h"
#include "engine/ui/ui_button.h"
#include "engine/world.h"

namespace {

using namespace sdk::ads;

// A started network with a scripted viewer and a log of every callback.
struct NetworkRun {
  // The config is taken by value because the start-up time is overwritten here. Callbacks are set
  // before InitializeSdk, and the 0.2 s run at the end outlasts the 0.1 s start-up, so a test can
  // load ads as soon as the object is built.
  explicit NetworkRun(AdNetworkConfig config = {}, uint64_t seed = 1) : world(seed) {
    config.initSeconds = 0.1;
    network().SetConfig(config);
    network().onEvent.Add(engine::ListenerKey::Of(this, 0), [this](const NetworkEvent& e) {
      events.push_back(e.op + ":" + e.result);
    });
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
      FullScreenCallbacks cb;
      // Each callback captures its own copy of the name, as the callbacks run long after this loop
      // has ended.
      const std::string name(AdFormatKey(format));
      cb.onLoaded = [this, name](const std::string&, const AdInfo&) {
        calls.push_back(name + " loaded");
      };
      cb.onLoadFailed = [this, name](const std::string&, const ErrorInfo& e) {
        calls.push_back(name + " load failed " + std::string(ErrorCodeName(e.code)));
      };
      cb.onDisplayed = [this, name](const std::string&, const AdInfo&) {
        calls.push_back(name + " displayed");
      };
      cb.onDisplayFailed = [this, name](const std::string&, const ErrorInfo& e, const AdInfo&) {
        calls.push_back(name + " display failed " + std::string(ErrorCodeName(e.code)));
      };
      cb.onHidden = [this, name](const std::string&, const AdInfo&) {
        calls.push_back(name + " hidden");
      };
      cb.onClicked = [this, name](const std::string&, const AdInfo&) {
        calls.push_back(name + " clicked");
      };
      cb.onRevenuePaid = [this, name](const std::string&, const AdInfo& info) {
        calls.push_back(name + " revenue");
        revenue = info.revenue;
      };
      cb.onReceivedReward = [this, name](const std::string&, const Reward&, const AdInfo&) {
        calls.push_back(name + " reward");
      };
      network().SetCallbacks(format, cb);
    }
    // Focus changes go into the same log as the ad callbacks, so a test can check their order
    // against each other, such as focus returning before the ad reports hidden.
    engine::Focus(world).onFocusChanged.Add(engine::ListenerKey::Of(this, 1), [this](bool focus) {
      calls.push_back(focus ? "focus back" : "focus lost");
    });
    network().SetSdkKey("key");
    network().InitializeSdk();
    Run(0.2);
  }
  DesktopAdNetwork& network() { return AdNetwork(world); }
  void Run(double seconds) {
    // Rounds to the nearest whole frame: 0.05 s gives 3 frames and 0.9 s gives 54. Without the
    // half, a product just under a whole number would lose a frame in the cast.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Frame(1.0 / 60);
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  engine::World world;
  std::vector<std::string> calls;
  std::vector<std::string> events;
  // The amount from the latest revenue callback; the log itself records only that one came.
  double revenue = 0;
};

// "1, 3-5" holds 1, 3, 4 and 5, so 2 and 6 are out. Attempts count from 1, which is why 0 is
// refused, as are a reversed range, a gap between commas and a negative number.
TEST(AttemptSet, ReadsNumbersRangesAndAll) {
  AttemptSet set;
  ASSERT_TRUE(ParseAttemptSet("1, 3-5", set));
  EXPECT_TRUE(set.Contains(1));
  EXPECT_FALSE(set.Contains(2));
  EXPECT_TRUE(set.Contains(4));
  EXPECT_FALSE(set.Contains(6));
  ASSERT_TRUE(ParseAttemptSet("all", set));
  EXPECT_TRUE(set.Contains(1000));
  ASSERT_TRUE(ParseAttemptSet("", set));
  EXPECT_FALSE(set.Contains(1));
  for (const char* bad : {"0", "x", "3-1", "1,,2", "-2"})
    EXPECT_FALSE(ParseAttemptSet(bad, set)) << bad;
}

TEST(AdNetworkConfig, SettingsOverDefaultsAndBadValuesWarned) {
  engine::Settings settings;
  settings.Set("ads.network.rewarded.rewarded", "close");
  settings.Set("ads.network.interstitial.fill", "0.25");
  settings.Set("ads.network.interstitial.fail_loads", "1-3");
  // Not a number, so the banner keeps its default load time, the 0.5 checked below.
  settings.Set("ads.network.banner.load_s", "soon");
  const AdNetworkConfig config = AdNetworkConfig::FromSettings(settings);
  EXPECT_EQ(config.Of(AdFormat::Rewarded).earnReward, std::vector<bool>{false});
  EXPECT_DOUBLE_EQ(config.Of(AdFormat::Interstitial).fill, 0.25);
  EXPECT_TRUE(config.Of(AdFormat::Interstitial).failLoads.Contains(3));
  EXPECT_DOUBLE_EQ(config.Of(AdFormat::Banner).loadSeconds, 0.5);
}

TEST(DesktopAdNetwork, StartsOnlyWithAKeyAndCallsBackLater) {
  engine::World world;
  DesktopAdNetwork& network = AdNetwork(world);
  int started = 0;
  network.SetSdkInitializedCallback([&](const SdkConfiguration&) { ++started; });
  // No key is set yet, so a whole second of frames must pass without the callback. This also shows
  // that a refused start does not block the later one.
  network.InitializeSdk();
  for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
  EXPECT_EQ(started, 0);
  network.SetSdkKey("key");
  network.InitializeSdk();
  EXPECT_EQ(started, 0);  // never inside the call
  for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(network.IsInitialized());
}

// With attempts 1 and 2 set to fail and a latency of 1 s, each round must stay silent at 0.9 s and
// have its answer by 1.1 s. Attempt 3 is outside the set and loads.
TEST(DesktopAdNetwork, LoadsTakeTheirLatencyAndFailByPattern) {
  AdNetworkConfig config;
  config.Of(AdFormat::Interstitial).loadSeconds = 1;
  ParseAttemptSet("1,2", config.Of(AdFormat::Interstitial).failLoads);
  NetworkRun run(config);
  run.Take();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    run.network().LoadAd(AdFormat::Interstitial, "inter");
    // The second request must add no callback and use up no attempt number: the list below holds
    // exactly one entry, and the failures still fall on rounds 1 and 2.
    run.network().LoadAd(AdFormat::Interstitial, "inter");  // one load at a time
    run.Run(0.9);
    EXPECT_TRUE(run.Take().empty());
    run.Run(0.2);
    const std::string expected =
        attempt < 3 ? "interstitial load failed NetworkError" : "interstitial loaded";
    EXPECT_EQ(run.Take(), std::vector<std::string>{expected}) << attempt;
  }
  EXPECT_TRUE(run.network().IsAdReady(AdFormat::Interstitial, "inter"));
}

TEST(DesktopAdNetwork, NoFillAndNoNetwork) {
  AdNetworkConfig config;
  // No request can be filled at 0, so the failure is certain and does not depend on the seed. The
  // run of 0.6 s leaves time for the load to answer.
  config.Of(AdFormat::Rewarded).fill = 0;
  NetworkRun run(config);
  run.Take();
  run.network().LoadAd(AdFormat::Rewarded, "rw");
  run.Run(0.6);
  EXPECT_EQ(run.Take(), std::vector<std::string>{"rewarded load failed NoFill"});
  // Being offline gives a different error code from having no fill, and it applies to a format
  // whose fill was left alone.
  engine::Device(run.world).SetForcedOffline(true);
  run.network().LoadAd(AdFormat::Interstitial, "inter");
  run.Run(0.6);
  EXPECT_EQ(run.Take(), std::vector<std::string>{"interstitial load failed NoNetwork"});
}

// Plays 24 loads at even odds and writes L for a loaded ad and a dash for a failed one. Two runs
// with the same seed must give the same string.
TEST(DesktopAdNetwork, FillDrawsReplayForASeed) {
  auto outcomes = [](uint64_t seed) {
    AdNetworkConfig config;
    config.Of(AdFormat::Interstitial).fill = 0.5;
    config.Of(AdFormat::Interstitial).loadSeconds = 0;
    NetworkRun run(config, seed);
    std::string result;
    for (int i = 0; i < 24; ++i) {
      run.network().LoadAd(AdFormat::Interstitial, "inter");
      run.Run(0.05);
      result += run.network().IsAdReady(AdFormat::Interstitial, "inter") ? 'L' : '-';
      if (run.network().IsAdReady(AdFormat::Interstitial, "inter")) {
        // Showing uses up the loaded ad, so an L in the next round can come only from a new load.
        run.network().ShowAd(AdFormat::Interstitial, "inter", "");
        run.Run(6);
      }
    }
    return result;
  };
  const std::string first = outcomes(7);
  EXPECT_EQ(first, outcomes(7));
  // Both marks must occur, or the comparison above would pass even if the outcome never varied.
  EXPECT_NE(first.find('L'), std::string::npos);
  EXPECT_NE(first.find('-'), std::string::npos);
}

// Follows one 2 s ad through its life: focus goes before the ad is displayed, revenue follows at
// once, and at the end focus comes back before the hidden callback.
TEST(DesktopAdNetwork, InterstitialTakesFocusAndClosesAfterItsWatchTime) {
  AdNetworkConfig config;
  config.Of(AdFormat::Interstitial).watchSeconds = 2;
  NetworkRun run(config);
  run.network().LoadAd(AdFormat::Interstitial, "inter");
  run.Run(0.6);
  run.Take();
  run.network().ShowAd(AdFormat::Interstitial, "inter", "level_end");
  // The ad stops being ready inside the ShowAd call, before any frame has run.
  EXPECT_FALSE(run.network().IsAdReady(AdFormat::Interstitial, "inter"));
  run.Run(0.1);
  EXPECT_EQ(run.Take(), (std::vector<std::string>{"focus lost", "interstitial displayed",
                                                  "interstitial revenue"}));
  EXPECT_GT(run.revenue, 0);
  ASSERT_TRUE(run.network().ShownView());
  // The close button comes only once the ad may be closed.
  EXPECT_FALSE(run.network().ShownView()->close->Owner().ActiveSelf());
  // Asking to close after 0.1 s of the 2 has no effect. The log is still empty at 1.1 s, and the
  // ad ends in the last run, which reaches 2.2 s.
  run.network().CloseShownAd();
  run.Run(1.0);
  EXPECT_TRUE(run.Take().empty());
  run.Run(1.1);
  EXPECT_EQ(run.Take(), (std::vector<std::string>{"focus back", "interstitial hidden"}));
  EXPECT_FALSE(run.network().Showing());
  EXPECT_TRUE(engine::Focus(run.world).HasFocus());
}

// Both outcomes share the same callbacks in the same order, except that an earned reward comes
// after revenue and before focus returns. The 3 s run outlasts the 2 s watch time, so the whole
// sequence is in the log.
TEST(DesktopAdNetwork, RewardedEarnedOrClosedEarly) {
  for (bool earn : {true, false}) {
    AdNetworkConfig config;
    config.Of(AdFormat::Rewarded).watchSeconds = 2;
    config.Of(AdFormat::Rewarded).earnReward = {earn};
    NetworkRun run(config);
    run.network().LoadAd(AdFormat::Rewarded, "rw");
    run.Run(0.6);
    run.Take();
    run.network().ShowAd(AdFormat::Rewarded, "rw", "");
    run.Run(3);
    std::vector<std::string> expected{"focus lost", "rewarded displayed", "rewarded revenue"};
    if (earn) expected.push_back("rewarded reward");
    expected.insert(expected.end(), {"focus back", "rewarded hidden"});
    EXPECT_EQ(run.Take(), expected) << earn;
  }
}

TEST(DesktopAdNetwork, ShowsThatFailAnswerDisplayFailedAndKeepFocus) {
  AdNetworkConfig config;
  // Only show attempt 1 fails. The show with nothing loaded must not count as an attempt, since it
  // is the later show, of a loaded ad, that gets AdDisplayFailed.
  ParseAttemptSet("1", config.Of(AdFormat::Interstitial).failShows);
  NetworkRun run(config);
  run.network().ShowAd(AdFormat::Interstitial, "inter", "");  // nothing loaded
  run.Run(0.1);
  EXPECT_EQ(run.Take(),
            std::vector<std::string>{"interstitial display failed FullscreenAdNotReady"});
  run.network().LoadAd(AdFormat::Interstitial, "inter");
  run.Run(0.6);
  run.Take();
  run.network().ShowAd(AdFormat::Interstitial, "inter", "");
  run.Run(0.1);
  EXPECT_EQ(run.Take(), std::vector<std::string>{"interstitial display failed AdDisplayFailed"});
  // A failed show still uses up the loaded ad, so a new load is needed before another try.
  EXPECT_FALSE(run.network().IsAdReady(AdFormat::Interstitial, "inter"));
  EXPECT_TRUE(engine::Focus(run.world).HasFocus());
}

TEST(DesktopAdNetwork, ViewerButtonsClickAndClose) {
  AdNetworkConfig config;
  // With this viewer the ad waits for a button: it is still on screen after 1 s, although its
  // watch time is 0.5 s.
  config.viewer = Viewer::Player;
  config.Of(AdFormat::AppOpen).watchSeconds = 0.5;
  NetworkRun run(config);
  run.network().LoadAd(AdFormat::AppOpen, "open");
  run.Run(0.6);
  run.network().ShowAd(AdFormat::AppOpen, "open", "");
  run.Run(1);
  run.Take();
  const FullScreenAdView* view = run.network().ShownView();
  ASSERT_TRUE(view);
  // Learn more reports a click but leaves the ad open, so the close button can still be pressed
  // afterwards. The log then has the click first and the usual closing pair after it.
  view->learnMore->Press();
  ASSERT_TRUE(view->close->Owner().ActiveSelf());
  view->close->Press();
  run.Run(0.1);
  EXPECT_EQ(run.Take(),
            (std::vector<std::string>{"app_open clicked", "focus back", "app_open hidden"}));
}

TEST(DesktopAdNetwork, BannerPanelShowsAtItsPositionAndPaysWhenVisible) {
  NetworkRun run;
  int paid = 0;
  AdViewCallbacks cb;
  cb.onRevenuePaid = [&](const std::string&, const AdInfo&) { ++paid; };
  run.network().SetViewCallbacks(AdFormat::Banner, cb);
  run.network().CreateAdView(AdFormat::Banner, "banner", AdViewPosition::BottomCenter);
  run.network().SetAdViewExtraParameter(AdFormat::Banner, "banner", "adaptive_banner", "true");
  run.Run(0.6);
  // The banner has had time to load but is not shown yet, and a hidden banner pays nothing. The
  // first payment comes after ShowAdView.
  EXPECT_EQ(paid, 0);
  const AdViewRect rect = run.network().GetAdViewLayout(AdFormat::Banner, "banner");
  EXPECT_FLOAT_EQ(rect.width, 540);
  // The bottom edge, top plus height, must meet the bottom of the 540 by 960 view. The layout can
  // be read while the banner is still hidden.
  EXPECT_FLOAT_EQ(rect.y + rect.height, 960);
  run.network().ShowAdView(AdFormat::Banner, "banner");
  run.Run(0.1);
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(run.network().AdViewVisible(AdFormat::Banner));
  run.network().HideAdView(AdFormat::Banner, "banner");
  // Hiding takes effect at once, without a frame in between.
  EXPECT_FALSE(run.network().AdViewVisible(AdFormat::Banner));
}

}  // namespace
