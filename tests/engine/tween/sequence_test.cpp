/*
 * Plays sequences through a real world and checks both the order of their parts and the frame each
 * one ends on. Callbacks write "what@frame" entries into a journal; at 64 frames a second, a
 * quarter second is 16 frames, so the expected stamps can be worked out by hand. Several tests
 * share one trip and vary what happens to it: plain stepping, one huge step, a kill, or frozen
 * time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "tween_fixture.h"

namespace {

using engine::Sequence;
using engine::TimeMode;
using engine::TweenHandle;
using engine::Vec3;
using test::ExpectNear;
using test::Journal;

struct SequenceTest : test::TweenFixture {
  Journal j;
  const Vec3 a{4.f, 0.f, 0.f};
  const Vec3 b{4.f, 0.f, 8.f};

  // The frame count is read when the callback runs, not when it is made, so the stamp tells when a
  // part really ended.
  std::function<void()> Note(std::string what) {
    return
        [this, what] { j.push_back(what + "@" + std::to_string(world.GetClock().FrameCount())); };
  }

  // Out to a in a quarter second, a quarter-second pause, a call, on to b in half a
  // second: 1 s in all, 64 frames.
  Sequence MakeTrip() {
    return tweens.MakeSequence(boat)
        .Append(tweens.MoveTo(node, a, 0.25f).OnComplete(Note("at a")))
        .AppendInterval(0.25f)
        .AppendCallback(Note("call"))
        .Append(tweens.MoveTo(node, b, 0.5f).OnComplete(Note("at b")))
        .OnComplete(Note("done"));
  }
};

TEST_F(SequenceTest, PartsPlayInOrderEachStartingWhenTheOneBeforeEnds) {
  MakeTrip();
  Frames(16);
  ExpectNear(node.Position(), a, 0.f);
  Frames(16);  // the pause
  ExpectNear(node.Position(), a, 0.f);
  Frames(16);  // half of the second move, which starts from where the first ended
  // Half way from (4, 0, 0) to (4, 0, 8) is (4, 0, 4); a move that had taken its start when it was
  // created would be at (2, 0, 4).
  ExpectNear(node.Position(), (a + b) * 0.5f, 1e-5f);
  Frames(20);
  ExpectNear(node.Position(), b, 0.f);
  EXPECT_EQ(j, (Journal{"at a@16", "call@32", "at b@64", "done@64"}));
  EXPECT_EQ(tweens.ActiveSequences(), 0u);
  EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

TEST_F(SequenceTest, OneLongStepPlaysEveryPartItCrossesInOrder) {
  MakeTrip();
  // Stepping the system directly leaves the world's clock alone, hence the stamp @0 on every
  // entry.
  tweens.Advance(5.f, 5.f);
  EXPECT_EQ(j, (Journal{"at a@0", "call@0", "at b@0", "done@0"}));
  ExpectNear(node.Position(), b, 0.f);
}

class SequenceKillTest : public SequenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SequenceKillTest, CompletingPlaysOutTheRestInOrderStoppingDoesNot) {
  const bool complete = GetParam();
  const Sequence trip = MakeTrip();
  Frames(20);  // past a, into the pause
  EXPECT_TRUE(tweens.Kill(trip.Handle(), complete));
  EXPECT_FALSE(tweens.Kill(trip.Handle(), complete));
  Frames(80);
  if (complete) {
    // Completing plays the rest inside Kill itself, so the call is stamped 20 instead of 32, and
    // the part already finished is not repeated.
    EXPECT_EQ(j, (Journal{"at a@16", "call@20", "at b@20", "done@20"}));
    ExpectNear(node.Position(), b, 0.f);
  } else {
    EXPECT_EQ(j, (Journal{"at a@16"}));
    ExpectNear(node.Position(), a, 0.f);
  }
  EXPECT_FALSE(trip.IsActive());
  EXPECT_EQ(tweens.ActiveTweens(), 0u) << "its parts end with it";
}

INSTANTIATE_TEST_SUITE_P(Options, SequenceKillTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Complete" : "Stop"; });

TEST_F(SequenceTest, ACallbackCompletingItsOwnSequenceRunsNoPartTwice) {
  Sequence trip = tweens.MakeSequence(boat);
  trip.Append(tweens.MoveTo(node, a, 0.25f).OnComplete(Note("at a")))
      .AppendCallback([&] {
        j.push_back("call");
        // Kill plays out the later parts before it returns into the step that made this call; that
        // step must then find nothing left to run.
        tweens.Kill(trip.Handle(), true);
      })
      .Append(tweens.MoveTo(node, b, 0.25f).OnComplete(Note("at b")))
      .OnComplete(Note("done"));
  Frames(40);
  EXPECT_EQ(j, (Journal{"at a@16", "call", "at b@16", "done@16"}));
  ExpectNear(node.Position(), b, 0.f);
}

TEST_F(SequenceTest, APartThatEndsEarlyLeavesItsTimeAndTheRestPlaysOn) {
  engine::GameObject& flag = world.CreateObject("Flag");
  const TweenHandle wave = tweens.ScaleTo(flag.GetTransform(), Vec3(2.f), 0.25f);
  tweens.MakeSequence(boat)
      .Append(wave)
      .AppendCallback(Note("after wave"))
      .Append(tweens.MoveTo(node, a, 0.25f).OnComplete(Note("at a")));
  Frames(4);
  world.Destroy(flag);  // the part's own target goes
  Frames(40);
  // The part loses its target at frame 4 but keeps its 16 frames, so the later parts do not move
  // forward.
  EXPECT_EQ(j, (Journal{"after wave@16", "at a@32"}));
}

TEST_F(SequenceTest, RealTimeSequencesPlayWhileTimeIsFrozen) {
  world.GetClock().SetTimeScale(0.f);
  // The delay also runs on real time and shifts each stamp by 16 frames: 16 becomes 32, 32 becomes
  // 48, 64 becomes 80.
  MakeTrip().SetTimeMode(TimeMode::Real).SetDelay(0.25f);
  Frames(80);
  EXPECT_EQ(j, (Journal{"at a@32", "call@48", "at b@80", "done@80"}));
}

TEST_F(SequenceTest, OnlyATweenThatHasNotStartedCanJoin) {
  engine::LogCapture log;
  const TweenHandle running = tweens.MoveTo(node, a, 1.f);
  Frames(1);
  // The refused tween adds no time, so the callback is first in line and fires at the next frame.
  auto sequence = tweens.MakeSequence(boat).Append(running).AppendCallback(Note("call"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Tween: only a tween that has not started"));
  Frames(1);
  EXPECT_EQ(j, (Journal{"call@2"}));  // the sequence went on without it...
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_TRUE(tweens.IsActive(running));  // ...and the tween on its own
}

}  // namespace
