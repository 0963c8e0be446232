// The level controller: which level a stored progress plays, the decoration,
// the win, the next level and the interstitial rule between levels.

#include <limits>
#include <set>

#include "GameController.h"
#include "UI/LevelPopups.h"
#include "play_fixture.h"

namespace play {
namespace {

class LevelChoice : public PlayFixture {
 protected:
  // `count` level files, entry i named "entry_i".
  void Levels(int count) {
    // Copied by value, because clearing the list on the next line would destroy the entry a
    // reference pointed to.
    const LevelText model = assets->levelMap.LevelMapDataList.front();
    assets->levelMap.LevelMapDataList.clear();
    for (int i = 0; i < count; ++i)
      assets->levelMap.LevelMapDataList.push_back({"entry_" + std::to_string(i), model.text});
  }
  // Decoration templates that build nothing.
  void Decorations(int count) {
    content->decorations.clear();
    for (int i = 0; i < count; ++i)
      content->decorations.push_back({"D" + std::to_string(i), [](engine::GameObject&) {}});
  }
};

// Level 1 is the tutorial and a later level n plays entry n - 2, so stored 20 gives entry_18.
// Stored 21 would come to entry_19, but the controller draws a level from 2 to 20 instead.
TEST_F(LevelChoice, TheStoredLevelPicksTheTutorialAnEntryOrARandomLevel) {
  Levels(20);
  {
    Game game(*assets, *content);
    game.Open(1);
    EXPECT_EQ(game.Level().CurrentLevel(), 1);
    EXPECT_EQ(game.Level().LevelName(), "") << "the tutorial map, not a file";
    EXPECT_NE(game.Level().Groups(), game.main.level.groups) << "the map brings its own groups";
    EXPECT_TRUE(game.Level().Errors().empty());
  }
  {
    Game game(*assets, *content);
    game.Open(20);
    EXPECT_EQ(game.Level().CurrentLevel(), 20);
    EXPECT_EQ(game.Level().LevelName(), "entry_18");
  }
  std::set<int> seen;
  // The seed drives the world's random draw, so each of the 40 games may land on another level.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Game game(*assets, *content, seed);
    game.Open(21);
    const int level = game.Level().CurrentLevel();
    ASSERT_GE(level, 2);
    ASSERT_LE(level, 20);
    EXPECT_EQ(game.Level().LevelName(), "entry_" + std::to_string(level - 2));
    seen.insert(level);
  }
  EXPECT_GT(seen.size(), 5u) << "drawn at random";
  EXPECT_EQ(seen.count(21), 0u) << "entry 19 is never played";
}

TEST_F(LevelChoice, WithOneLevelFileEveryLaterLevelPlaysIt) {
  Levels(1);
  Game game(*assets, *content);
  game.Open(7);
  // The only file is entry 0, which belongs to level 2, so the draw for stored level 7 has a
  // single outcome.
  EXPECT_EQ(game.Level().CurrentLevel(), 2);
  EXPECT_EQ(game.Level().LevelName(), "entry_0");
  EXPECT_TRUE(game.Level().Errors().empty());
}

TEST_F(LevelChoice, TheDecorationFollowsTheLevelThenIsDrawnPastTheFirst) {
  Levels(20);
  struct Case {
    int templates, stored;
    int least, most;
  };
  // With five templates, stored level 3 takes index 2, while level 9 is past the last one and
  // draws from 1 to 4, never the first. A single template leaves index 0, and no templates give
  // -1.
  const Case cases[] = {{5, 3, 2, 2}, {5, 9, 1, 4}, {1, 9, 0, 0}, {0, 3, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("templates " + std::to_string(c.templates) + ", level " +
                 std::to_string(c.stored));
    Decorations(c.templates);
    // A drawn index must stay in its range under every seed, and a fixed one, where least equals
    // most, must not vary with the seed.
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      Game game(*assets, *content, seed);
      game.Open(c.stored);
      EXPECT_GE(game.Level().DecorationIndex(), c.least);
      EXPECT_LE(game.Level().DecorationIndex(), c.most);
    }
  }
}

TEST_F(PlayFixture, TheWinComesWithAnEmptyQueueAndAgainWithEachLaterDeparture) {
  Game game(*assets, *content);
  game.Open(2);
  Raises cleared(assets->channels.levelCleared);
  ASSERT_FALSE(game.main.level.queue->ListNpc.empty());
  assets->channels.boatGone.RaiseEvent();
  EXPECT_EQ(cleared(), 0) << "passengers still wait";
  EXPECT_FALSE(game.Level().IsFinishLevel());

  // Emptying the list by hand stands for the last passengers having boarded; the win is still only
  // noticed when the next boat leaves.
  game.main.level.queue->ListNpc.clear();
  assets->channels.boatGone.RaiseEvent();
  EXPECT_EQ(cleared(), 1);
  EXPECT_TRUE(game.Level().IsFinishLevel());
  const float timer = game.Level().TimeDuration();
  game.Run(1);
  EXPECT_EQ(game.Level().TimeDuration(), timer) << "the timer stops with the win";
  assets->channels.boatGone.RaiseEvent();
  EXPECT_EQ(cleared(), 2);
  EXPECT_TRUE(game.main.popups->IsShown("win"));
}

TEST_F(PlayFixture, ContinuePressedTwiceAdvancesTheStoredLevelOnceAndReloads) {
  Game game(*assets, *content);
  game.Open(2);
  game.main.level.queue->ListNpc.clear();
  assets->channels.boatGone.RaiseEvent();
  LevelPopups* popups = game.main.popups;
  ASSERT_TRUE(popups->Press("continue"));
  EXPECT_FALSE(popups->Press("continue")) << "the loading screen has hidden the win popup";
  assets->channels.continueLevel.RaiseEvent();  // a second continue all the same
  // Continue came twice, once through the popup and once straight on the channel, yet the level
  // moves from 2 to 3 and one round is counted.
  EXPECT_EQ(game.StoredLevel(), 3);
  EXPECT_EQ(game.RoundsPlayed(), 1);
  EXPECT_EQ(game.Sent("level completed"), 1);
  EXPECT_EQ(game.Sent("LEVEL_LENGTH"), 1);

  // Kept only to compare addresses: the reload replaces the controller, so this pointer must not
  // be dereferenced afterwards.
  LevelController* before = &game.Level();
  game.Run(0.2);
  ASSERT_NE(&game.Level(), before) << "a new level scene";
  EXPECT_EQ(game.Level().CurrentLevel(), 3);
  EXPECT_EQ(game.Sent("level started"), 2);
  EXPECT_EQ(game.StoredLevel(), 3);
}

// The largest stored level and round count stay where they are: a win and the reset
// after it never wrap them round to the smallest number.
TEST_F(PlayFixture, AWinAtTheLargestStoredLevelAndRoundCountKeepsBoth) {
  constexpr int kLargest = std::numeric_limits<int32_t>::max();
  Game game(*assets, *content);
  game.Open(kLargest);
  game.SetRoundsPlayed(kLargest);
  game.main.level.queue->ListNpc.clear();
  assets->channels.boatGone.RaiseEvent();
  ASSERT_TRUE(game.main.popups->Press("continue"));
  EXPECT_EQ(game.StoredLevel(), kLargest);
  EXPECT_EQ(game.RoundsPlayed(), kLargest);
  // Lets the reload run, so the stored level is checked after the reset as well as right after the
  // win.
  game.Run(0.2);
  EXPECT_EQ(game.StoredLevel(), kLargest);
}

TEST_F(LevelChoice, TheInterstitialBetweenLevelsFollowsItsIntervalAndStartLevel) {
  Levels(20);
  struct Case {
    int interval, startLevel, level, rounds;
    bool asked;
  };
  // An interstitial is due when the round count is a multiple of the interval and the finished
  // level is past the start level: 3 and 6 rounds pass with interval 3, 4 does not, and level 5
  // with start 5 is too early. An interval of 0 turns it off, and -3 acts like 3.
  const Case cases[] = {
      {0, 2, 6, 3, false}, {3, 5, 6, 3, true},  {3, 5, 6, 4, false},  {3, 5, 6, 6, true},
      {3, 5, 5, 3, false}, {-3, 2, 6, 3, true}, {-3, 2, 6, 4, false}, {2, 2, 3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("interval " + std::to_string(c.interval) + ", start " +
                 std::to_string(c.startLevel) + ", level " + std::to_string(c.level) + ", rounds " +
                 std::to_string(c.rounds));
    Game game(*assets, *content);
    game.Flags({{"inter_end", {{"payload", {{"inter_end", c.interval}}}}},
                {"lvl_start_ad", {{"payload", {{"inter", c.startLevel}}}}}});
    game.Open(c.level);
    // The win adds one round before the rule is checked, so starting one lower makes the rule see
    // exactly c.rounds.
    game.SetRoundsPlayed(c.rounds - 1);
    game.main.level.queue->ListNpc.clear();
    assets->channels.boatGone.RaiseEvent();
    assets->channels.continueLevel.RaiseEvent();
    // No frame runs after the continue, so this counts only what was requested while the event was
    // being raised.
    EXPECT_EQ(game.InterstitialsRequested(), c.asked ? 1 : 0);
  }
}

TEST_F(PlayFixture, RetryAsksForAnInterstitialEveryTimeThenTheResetsOwn) {
  Game game(*assets, *content);
  // With interval 1 every round count is a multiple, so the reset's own rule adds a second request
  // to the retry's.
  game.Flags({{"inter_end", {{"payload", {{"inter_end", 1}}}}}});
  game.Open(4);
  game.Level().RetryLevel();
  game.Level().RetryLevel();  // pressed again before the reload: no second retry
  EXPECT_EQ(game.InterstitialsRequested(), 2) << "the retry's and the reset's";
  EXPECT_EQ(game.Sent("level retry"), 1);
  EXPECT_EQ(game.StoredLevel(), 4) << "a retry plays the same level";
  EXPECT_EQ(game.RoundsPlayed(), 1);
}

TEST_F(PlayFixture, ShuffleReportsBeforeTheAdAndRecoloursOnlyWhenRewarded) {
  // The first ad is closed before its reward, the second watched to the end.
  Game game(*assets, *content, 3, {"close,earn"});
  game.Open(3);
  game.Level().Shuffle();
  // Also waits for the next rewarded ad to load, without which the second shuffle would have none
  // to show.
  game.AfterAd();
  EXPECT_EQ(game.Sent("booster active"), 1);
  EXPECT_EQ(game.Sent("reward ad failed"), 1);
  // The activation was reported although the ad was closed early; this event and the new colours
  // wait for the reward.
  EXPECT_EQ(game.Sent("BOOSTER"), 0);
  EXPECT_EQ(game.Level().ShuffleCount(), 0);

  game.Level().Shuffle();
  game.AfterAd();
  EXPECT_EQ(game.Level().ShuffleCount(), 1);
  EXPECT_EQ(game.Sent("REWARD_ADS"), 1);
  EXPECT_EQ(game.Sent("BOOSTER"), 1);
  // The count covers both attempts, so the closed ad played no booster sound.
  EXPECT_EQ(game.Played("Sfx_Booster"), 1);
}

}  // namespace
}  // namespace play
