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
    spec.fps = player == Player::Random ? kIrregularFps : 60;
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

#include "GameController.h"
#include "Level/LevelScene.h"
#include "Level/Playthrough/BoardChecks.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/PickupController.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

// The trigger reports a passenger as soon as its ball dips into the dock area's
// box; the check must see it at the head then too, not only once it is deep in.
TEST(BoardChecks, APassengerJustInsideTheDockAreaStandsAtTheHead) {
  engine::LogCapture quiet;
  auto assets = LevelAssets::Load(kContent);
  engine::World world(3);
  LevelScene scene = BuildLevelScene(world, *assets);
  ASSERT_TRUE(StartLevel(scene, assets->levelMap.LevelMapDataList.front()).empty());
  NpcConfiguration& head = *scene.queue->ListNpc.front();
  const auto* ball = head.Owner().GetComponent<engine::SphereCollider>();
  ASSERT_NE(ball, nullptr);
  const engine::BoxCollider& area = *scene.pickup->_boxCollider;
  const engine::Vec3 middle = area.GetTransform().TransformPoint(area.Center());
  for (const engine::Vec3 way :
       {engine::Vec3(1, 0, 0), engine::Vec3(0, 0, -1), glm::normalize(engine::Vec3(1, 0.3f, 1))}) {
    const engine::Vec3 face = area.ClosestPoint(middle + way * 100.f);
    const engine::Vec3 offset =
        head.GetTransform().TransformPoint(ball->Center()) - head.GetTransform().Position();
    const float radius = ball->ClosestPoint(head.GetTransform().TransformPoint(ball->Center()) +
                                            engine::Vec3(0, 0, 100))
                             .z -
                         head.GetTransform().TransformPoint(ball->Center()).z;
    for (const auto& [gap, inside] : {std::pair{-0.002f, true}, std::pair{0.002f, false}}) {
      head.GetTransform().SetPosition(face + way * (radius + gap) - offset);
      EXPECT_EQ(PassengerAtTheHead(scene) != nullptr, inside) << "gap " << gap;
    }
  }
}

}  // namespace
