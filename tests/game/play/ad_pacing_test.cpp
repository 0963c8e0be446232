// Ad pacing: the end-of-level interstitial rule, the placements that never show,
// the level gates applied at each level start, and the rewarded-ad wrapper.

#include "Monetization/AdsController.h"
#include "engine/game_object.h"
#include "play_fixture.h"

namespace play {
namespace {

class Pacing : public ::testing::Test {
 protected:
  AdsController& Ads() {
    if (!ads) ads = &world.CreateObject("Ads").AddComponent<AdsController>();
    return *ads;
  }
  GameServices& Remote() { return Services(world); }

  engine::LogCapture logs;
  engine::World world;
  AdsController* ads = nullptr;
};

TEST_F(Pacing, TheEndPlacementCountsRequestsAndWaitsForTheStartLevel) {
  struct Case {
    int interval, level;
    std::vector<bool> allowed;
  };
  const Case cases[] = {
      {2, 3, {false, true, false, true}},
      {2, 2, {false, false, false, false}},
      {0, 5, {false, false, false}},
      {-1, 5, {false, false, false}},
      {1, 3, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("interval " + std::to_string(c.interval) + ", level " + std::to_string(c.level));
    engine::World fresh;
    auto& controller = fresh.CreateObject("Ads").AddComponent<AdsController>();
    Services(fresh).GameplayToShowInterAd = c.interval;
    Services(fresh).SetStoredLevel(c.level);
    for (size_t i = 0; i < c.allowed.size(); ++i)
      EXPECT_EQ(controller.CanShowInterEnd(Services(fresh)), c.allowed[i]) << "request " << i + 1;
  }
}

TEST_F(Pacing, RequestsGatheredBeforeTheStartLevelAllowTheFirstOneAfterIt) {
  Remote().SetStoredLevel(2);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Ads().CanShowInterEnd(Remote()));
  Remote().SetStoredLevel(3);
  EXPECT_TRUE(Ads().CanShowInterEnd(Remote()));
  EXPECT_EQ(Ads().GameplayCount(), 0);
}

TEST_F(Pacing, HomeAndPauseAnswerUnknownAndShowNothing) {
  std::vector<ShowAdResult> results;
  Ads().CheckShowInterHome([&](ShowAdResult r) { results.push_back(r); });
  Ads().CheckShowInterPause([&](ShowAdResult r) { results.push_back(r); });
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], ShowAdResult::Unknown);
  EXPECT_EQ(results[1], ShowAdResult::Unknown);
  EXPECT_EQ(Remote().InterstitialsRequested(), 0);
}

TEST_F(Pacing, TheLevelGatesWaitForTheRemoteAndSetBannerAndFocus) {
  struct Case {
    int64_t banner, focus, level;
    bool adOn, shown, cover, focusAd;
  };
  const Case cases[] = {
      {1, -1, 2, true, true, true, false},    {1, -1, 1, true, false, false, false},
      {-1, -1, 9, true, false, false, false}, {1, 4, 5, true, true, true, true},
      {1, 4, 4, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("banner " + std::to_string(c.banner) + ", focus " + std::to_string(c.focus) +
                 ", level " + std::to_string(c.level));
    engine::World fresh;
    auto& controller = fresh.CreateObject("Ads").AddComponent<AdsController>();
    GameServices& remote = Services(fresh);
    remote.IsReadyRemote = false;
    remote.LevelStartAd.bannerLvl = c.banner;
    remote.LevelStartAd.focusLvl = c.focus;
    remote.bannerShown = !c.shown;
    remote.coverBanner = !c.cover;
    controller.StartRoutine(controller.StartAdByLevel(c.level));
    fresh.Frame(1.0 / 60);
    EXPECT_EQ(remote.bannerShown, !c.shown) << "nothing before the first fetch has ended";
    remote.IsReadyRemote = true;
    fresh.Frame(1.0 / 60);
    EXPECT_EQ(remote.bannerShown, c.shown);
    EXPECT_EQ(remote.coverBanner, c.cover);
    EXPECT_EQ(remote.enableFocusAd, c.focusAd);
  }
}

TEST_F(Pacing, AdsSwitchedOffLeaveBannerAndFocusAsTheyWere) {
  Remote().IsAdOn = false;
  Remote().bannerShown = true;
  Remote().enableFocusAd = true;
  Ads().StartRoutine(Ads().StartAdByLevel(9));
  world.Frame(1.0 / 60);
  EXPECT_FALSE(Remote().isTurnOnAd);
  EXPECT_TRUE(Remote().bannerShown);
  EXPECT_TRUE(Remote().enableFocusAd);
}

TEST_F(Pacing, TheRewardedWrapperReportsAroundTheCallersCallbacks) {
  int done = 0, notDone = 0, notReady = 0;
  for (auto outcome :
       {GameServices::RewardOutcome::Rewarded, GameServices::RewardOutcome::NotRewarded,
        GameServices::RewardOutcome::NotReady}) {
    Remote().rewardOutcome = outcome;
    Ads().ShowRewardAds([&] { ++done; }, [&] { ++notDone; }, [&] { ++notReady; });
  }
  EXPECT_EQ(done + notDone + notReady, 3);
  ASSERT_EQ(Remote().Sent().size(), 2u) << "a close without reward sends nothing";
  EXPECT_EQ(Remote().Sent()[0].name, "reward ad completed");
  EXPECT_EQ(Remote().Sent()[1].name, "reward ad failed");
}

}  // namespace
}  // namespace play
