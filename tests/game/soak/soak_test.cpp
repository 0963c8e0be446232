// A short soak: random and greedy playthroughs of every shipped level at 30, 60
// and 120 frames a second, the board's rules checked after every frame; and the
// same seed playing the same run. `make soak` runs many more seeds.

#include <gtest/gtest.h>

#include "Level/LevelAssets.h"
#include "Level/Playthrough/Playthrough.h"
#include "engine/log.h"

namespace {

const std::filesystem::path kContent = DOCKSIDE_CONTENT_DIR;

TEST(Soak, EveryLevelPlayedByBothPlayersAtEveryFrameRateKeepsTheRules) {
  engine::LogCapture quiet;
  SoakSpec spec;
  spec.seedsPerCase = 1;
  int runs = 0;
  Soak(kContent, spec, [&](const SoakRun& run) {
    ++runs;
    EXPECT_TRUE(run.result.Sound()) << run.Describe();
    EXPECT_TRUE(run.result.end == PlaythroughResult::End::Cleared ||
                run.result.end == PlaythroughResult::End::OutOfSpace)
        << run.Describe();
  });
  EXPECT_GE(runs, 2 * 3 * 4);
}

TEST(Soak, ASeedPlaysTheSameRunEveryTime) {
  engine::LogCapture quiet;
  auto assets = LevelAssets::Load(kContent);
  for (Player player : {Player::Random, Player::Greedy}) {
    PlaythroughSpec spec;
    spec.level = &assets->levelMap.LevelMapDataList.back();
    spec.seed = 11;
    spec.player = player;
    const PlaythroughResult first = Play(kContent, spec);
    const PlaythroughResult again = Play(kContent, spec);
    EXPECT_EQ(first.end, again.end);
    EXPECT_EQ(first.seconds, again.seconds);
    EXPECT_EQ(first.taps, again.taps);
    EXPECT_EQ(first.shuffles, again.shuffles);
    EXPECT_GT(first.taps, 0);
  }
}

}  // namespace
