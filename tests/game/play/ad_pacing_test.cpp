// Ad pacing: the end-of-level interstitial rule, the placements that never show,
// the level gates applied at each level start, and the rewarded-ad wrapper, over the
// run's remote flags and ad mediation.

#include "Monetization/AdsController.h"
#include "Monetization/Inform/Inform.h"
#include "RemoteFlags/AmplitudeController.h"
#include "engine/game_object.h"
#include "play_fixture.h"

namespace play {
namespace {

using KX::Ad::ShowAdResult;

// A run's services, the ad mediation started; `plan` decides its rewarded ads.
class PacingRun {
 public:
  // Steps up to 120 frames, two seconds, for the ads to become ready, then goes on either way. The
  // recorder is made only after the services have been built in the world.
  explicit PacingRun(const AdPlan& plan = {}) {
    app::BuildRunServices(world, RunSettings(plan), DOCKSIDE_CONTENT_DIR, {});
    events.emplace(world);
    for (int i = 0; i < 120 && !AdsReady(world); ++i) Frame();
    pacing = &world.CreateObject("AdsController").AddComponent<AdsController>();
  }
  void Frame() { world.Frame(1.0 / 60); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  AmplitudeRemote& Remote() { return *services::Remote(); }
  KX::Ad::ApplovinMaxController& Ads() { return *KX::Ad::ApplovinMaxController::Instance(); }
  void Interval(int n) {
    // The payload repeats the flag's name: {"inter_end": {"payload": {"inter_end": n}}}.
    Remote().ApplyRemote(engine::Json({{"inter_end", {{"payload", {{"inter_end", n}}}}}}));
  }
  void Level(int level) { services::SetStoredLevel(world, level); }
  bool Banner() { return sdk::ads::AdNetwork(world).AdViewVisible(sdk::ads::AdFormat::Banner); }
  // Without an Inform object this reads as no cover instead of following a null pointer.
  bool Cover() { return Ads().inform && Ads().inform->gobjBanner->ActiveSelf(); }

  // Declared before the world and so destroyed after it. It is an optional because it needs the
  // world, which does not exist yet when this member is built.
  std::optional<EventLog> events;  // outlives the world
  engine::World world;
  AdsController* pacing = nullptr;
};

class Pacing : public ::testing::Test {
 protected:
  engine::LogCapture logs;
};

TEST_F(Pacing, TheEndPlacementCountsRequestsAndWaitsForTheStartLevel) {
  struct Case {
    int interval, level;
    std::vector<bool> allowed;
  };
  // Each row lists the answers to successive requests. Interval 2 at level 3 gives no, yes, no,
  // yes, since the count starts over after an allowed request. Level 2 is below the start level,
  // and an interval of 0 or -1 allows nothing.
  const Case cases[] = {
      {2, 3, {false, true, false, true}},
      {2, 2, {false, false, false, false}},
      {0, 5, {false, false, false}},
      {-1, 5, {false, false, false}},
      {1, 3, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("interval " + std::to_string(c.interval) + ", level " + std::to_string(c.level));
    // A new run for each case keeps requests counted in one from shifting the answers of the next.
    PacingRun run;
    run.Interval(c.interval);
    run.Level(c.level);
    for (size_t i = 0; i < c.allowed.size(); ++i)
      EXPECT_EQ(run.pacing->CanShowInterEnd(run.Remote()), c.allowed[i]) << "request " << i + 1;
  }
}

TEST_F(Pacing, RequestsGatheredBeforeTheStartLevelAllowTheFirstOneAfterIt) {
  PacingRun run;
  run.Level(2);
  // Refused requests still count while the level is too low, which is why the first one at level 3
  // passes.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(run.pacing->CanShowInterEnd(run.Remote()));
  run.Level(3);
  EXPECT_TRUE(run.pacing->CanShowInterEnd(run.Remote()));
  // The allowed request sets the count to 0; the surplus gathered earlier is not carried over.
  EXPECT_EQ(run.pacing->GameplayCount(), 0);
}

TEST_F(Pacing, HomeAndPauseAnswerUnknownAndShowNothing) {
  PacingRun run;
  run.Level(9);
  std::vector<ShowAdResult> results;
  run.pacing->CheckShowInterHome([&](ShowAdResult r) { results.push_back(r); });
  run.pacing->CheckShowInterPause([&](ShowAdResult r) { results.push_back(r); });
  // Both callbacks must have run inside their calls, as no frame is stepped in between.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], ShowAdResult::Unknown);
  EXPECT_EQ(results[1], ShowAdResult::Unknown);
  EXPECT_EQ(run.Ads().Requests().interstitial, 0);
}

TEST_F(Pacing, TheLevelGatesWaitForTheRemoteAndSetBannerAndFocus) {
  struct Case {
    int64_t banner, focus, level;
    bool shown, cover, focusAd;
  };
  // A gate opens only above its level: banner 1 shows at level 2 but not at 1, and focus 4 is on
  // at level 5 but not at 4. A value of -1 keeps it shut, even at level 9.
  const Case cases[] = {
      {1, -1, 2, true, true, false},    {1, -1, 1, false, false, false},
      {-1, -1, 9, false, false, false}, {1, 4, 5, true, true, true},
      {1, 4, 4, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("banner " + std::to_string(c.banner) + ", focus " + std::to_string(c.focus) +
                 ", level " + std::to_string(c.level));
    PacingRun run;
    // Flags whose first fetch is still open: the run's own has ended already.
    auto& flags = run.world.CreateObject("Flags").AddComponent<AmplitudeRemote>();
    // Applying values does not end the first fetch, so the gates still have to wait after this.
    flags.ApplyRemote(engine::Json(
        {{"lvl_start_ad", {{"payload", {{"banner", c.banner}, {"focus", c.focus}}}}}}));
    // Swapped in so that the gates wait for these flags and not for the run's own.
    AmplitudeController::Instance()->remote = &flags;
    // Banner, cover and focus all start opposite to what the case expects, so the final checks
    // pass only if the routine really changed them.
    if (c.shown)
      run.Ads().HideBanner();
    else
      run.Ads().ShowBanner();
    run.Ads().EnableCoverBanner(!c.cover);
    run.Ads().enableFocusAd = !c.focusAd;
    ASSERT_EQ(run.Banner(), !c.shown);
    run.pacing->StartRoutine(run.pacing->StartAdByLevel(c.level));
    run.Frames(2);
    EXPECT_EQ(run.Banner(), !c.shown) << "nothing before the first fetch has ended";
    EXPECT_EQ(run.Cover(), !c.cover);
    flags.StartRoutine(flags.GetRemoteConfig("", "", "device"));  // no host: it ends at once
    ASSERT_TRUE(flags.IsReadyRemote());
    // One frame lets the waiting routine resume and apply the gates.
    run.Frame();
    EXPECT_EQ(run.Banner(), c.shown);
    EXPECT_EQ(run.Cover(), c.cover);
    EXPECT_EQ(run.Ads().enableFocusAd, c.focusAd);
  }
}

TEST_F(Pacing, AdsSwitchedOffLeaveBannerAndFocusAsTheyWere) {
  PacingRun run;
  run.Remote().ApplyRemote(
      engine::Json({{"turn_on_ads", {{"payload", {{"turn_on_ads", false}}}}}}));
  run.Ads().ShowBanner();
  run.Ads().enableFocusAd = true;
  ASSERT_TRUE(run.Banner());
  run.pacing->StartRoutine(run.pacing->StartAdByLevel(9));
  run.Frame();
  // Shows that the switch reached the ad controller. The banner and focus set above must then stay
  // on, because switching ads off skips the gates and does not close them.
  EXPECT_FALSE(run.Ads().isTurnOnAd);
  EXPECT_TRUE(run.Banner());
  EXPECT_TRUE(run.Ads().enableFocusAd);
}

TEST_F(Pacing, TheRewardedWrapperReportsAroundTheCallersCallbacks) {
  // Watched to the end, closed before the reward, and then no ad: the third load fails.
  PacingRun run({"earn,close", "3"});
  int done = 0, notDone = 0, notReady = 0;
  for (int i = 0; i < 3; ++i) {
    run.pacing->ShowRewardAds([&] { ++done; }, [&] { ++notDone; }, [&] { ++notReady; });
    // Each pass must add one outcome, so the loop runs until the total exceeds `i`: the second
    // pass waits for a total of 2. It gives up after 60 frames, one second, and the counts below
    // then fail.
    for (int f = 0; f < 60 && done + notDone + notReady <= i; ++f) run.Frame();
    run.Frames(2);  // the next load, if it is to find an ad
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(notDone, 1);
  EXPECT_EQ(notReady, 1);
  const std::vector<SentEvent>& sent = run.events->Gameplay();
  // Three requests give two events: the watched ad sends the completed one and the request that
  // finds no ad sends the failed one.
  ASSERT_EQ(sent.size(), 2u) << "a close without reward sends nothing";
  EXPECT_EQ(sent[0].name, "reward ad completed");
  EXPECT_EQ(sent[1].name, "reward ad failed");
}

}  // namespace
}  // namespace play
