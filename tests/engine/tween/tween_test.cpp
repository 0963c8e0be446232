/*
 * Checks single tweens from start to end: what they drive, which clock they follow, how they end,
 * and what callbacks may do to them while the system is stepping. Tests start tweens through the
 * system, step the world in frames of 1/64 s, then read the node's transform, counters or a
 * journal. Durations are mostly binary fractions of a second, so a tween's progress is an exact
 * ratio of frames. Handles are kept to ask about a tween after it has ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::EaseValue;
using engine::GameObject;
using engine::TimeMode;
using engine::TweenHandle;
using engine::Vec3;
using test::ExpectNear;
using test::Journal;
using test::TweenFixture;

using TweenTest = TweenFixture;

// ---------------------------------------------------------------------------
// What each kind of tween drives, and how the ease shapes it.

class MoveEaseTest : public TweenFixture, public ::testing::WithParamInterface<Ease> {};

// Half a second is 32 frames, so k / 32 is the tween's own time from 0 to 1. With OutQuad at frame
// 8 the time is 0.25 and the ease 0.4375, which puts x at 1 - 4 * 0.4375 = -0.75.
TEST_P(MoveEaseTest, PositionFollowsTheEaseFromWhereTheNodeWas) {
  const Ease ease = GetParam();
  const Vec3 from(1.f, 2.f, 3.f);
  const Vec3 to(-3.f, 6.f, 11.f);
  node.SetPosition(from);
  tweens.MoveTo(node, to, 0.5f).SetEase(ease);
  for (int k = 1; k <= 32; ++k) {
    Frames(1);
    const float e = EaseValue(ease, static_cast<float>(k) / 32.f);
    ExpectNear(node.Position(), from + (to - from) * e, 1e-5f, "frame " + std::to_string(k));
  }
  EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Eases, MoveEaseTest,
                         ::testing::Values(Ease::Linear, Ease::OutQuad, Ease::InOutCubic,
                                           Ease::OutBack, Ease::OutBounce),
                         [](const auto& info) {
                           // The returned text becomes part of the test's name, so it has to be
                           // unique for each ease and free of spaces and punctuation.
                           return std::string(engine::EaseName(info.param));
                         });

// The parent is shifted by 100 and turned a quarter, so a target written as a local position would
// leave the node about a hundred units off.
TEST_F(TweenTest, MoveToIsInWorldSpaceUnderAMovedParent) {
  GameObject& board = world.CreateObject("Board");
  board.GetTransform().SetPosition(Vec3(100.f, 0.f, 0.f));
  board.GetTransform().SetEulerAngles(Vec3(0.f, 90.f, 0.f));
  node.SetParent(&board.GetTransform(), true);
  tweens.MoveTo(node, Vec3(2.f, 0.f, 5.f), 0.25f);
  Frames(16);
  ExpectNear(node.Position(), Vec3(2.f, 0.f, 5.f), 1e-4f);
}

TEST_F(TweenTest, ValueTweenHandsEveryEasedValueToItsCallback) {
  // The start-up progress bar: 0 to 0.9 with the in-out cubic curve.
  std::vector<float> seen;
  tweens.Value(boat, 0.f, 0.9f, 0.25f, [&](float v) { seen.push_back(v); })
      .SetEase(Ease::InOutCubic);
  Frames(20);
  // A quarter second gives 16 values: the first belongs to time 1/16, not to the start, and the
  // four extra frames add none after the end.
  ASSERT_EQ(seen.size(), 16u);
  for (size_t k = 0; k < seen.size(); ++k)
    EXPECT_FLOAT_EQ(seen[k], 0.9f * EaseValue(Ease::InOutCubic, static_cast<float>(k + 1) / 16.f));
  EXPECT_FLOAT_EQ(seen.back(), 0.9f);
}

TEST_F(TweenTest, ScaleOvershootsWithOutBackAndLandsOnTheTarget) {
  // Starting from zero and going to one makes the scale equal to the eased value itself, so the
  // overshoot can be read off directly.
  node.SetLocalScale(Vec3(0.f));
  float largest = 0.f;
  tweens.ScaleTo(node, Vec3(1.f), 0.5f).SetEase(Ease::OutBack).OnUpdate([&] {
    largest = std::max(largest, node.LocalScale().x);
  });
  Frames(40);
  // The curve's top lies near t = 0.58, between two frames; the closest one, 19 of 32, gives about
  // 1.0997, hence the tolerance of a thousandth.
  EXPECT_NEAR(largest, 1.1f, 1e-3f);  // the out-back curve peaks 10% past the end
  ExpectNear(node.LocalScale(), Vec3(1.f), 0.f);
}

TEST_F(TweenTest, LookAtTurnsAtAnEvenRateUntilItFacesThePoint) {
  node.SetPosition(Vec3(1.f, 0.f, 1.f));
  // The turn is measured in angle. Blending the two forward vectors instead would give about 18.4
  // degrees after a quarter of the time, not 22.5.
  tweens.LookAt(node, Vec3(11.f, 0.f, 1.f), 0.5f);  // a quarter turn to the right
  Frames(8);                                        // a quarter of the way: 22.5 degrees
  const float angle = glm::radians(22.5f);
  ExpectNear(node.Forward(), Vec3(std::sin(angle), 0.f, std::cos(angle)), 1e-5f);
  Frames(24);
  ExpectNear(node.Forward(), Vec3(1.f, 0.f, 0.f), 1e-5f);
  ExpectNear(node.Up(), Vec3(0.f, 1.f, 0.f), 1e-5f);
}

TEST_F(TweenTest, NothingHappensDuringTheDelay) {
  int updates = 0;
  tweens.MoveTo(node, Vec3(8.f, 0.f, 0.f), 0.5f).SetDelay(0.25f).OnUpdate([&] { ++updates; });
  // Fifteen frames are 0.234 s, one frame short of the delay.
  Frames(15);
  EXPECT_EQ(updates, 0);
  ExpectNear(node.Position(), Vec3(0.f), 0.f);
  Frames(1 + 16);  // the delay ends, then half the move
  ExpectNear(node.Position(), Vec3(4.f, 0.f, 0.f), 1e-5f);
}

// ---------------------------------------------------------------------------
// Time modes

struct TimeModeCase {
  TimeMode mode;
  // Multiplies the frame's time for scaled tweens; 0 freezes them.
  float timeScale;
  float expectedProgress;  // after half a second of real time on a one-second move
};

class TimeModeTest : public TweenFixture, public ::testing::WithParamInterface<TimeModeCase> {};

// The 32 frames are half a second of real time. At a scale of 0.5 a scaled tween has lived 0.25 s
// and stands at z = 2.5, while a real-time one stands at 5.
TEST_P(TimeModeTest, ScaledTweensFollowTheTimeScaleRealTimeOnesDoNot) {
  const TimeModeCase& c = GetParam();
  world.GetClock().SetTimeScale(c.timeScale);
  int updates = 0;
  tweens.MoveTo(node, Vec3(0.f, 0.f, 10.f), 1.f).SetTimeMode(c.mode).OnUpdate([&] { ++updates; });
  Frames(32);
  EXPECT_NEAR(node.Position().z, 10.f * c.expectedProgress, 1e-4f);
  // A frozen tween does not even report updates.
  EXPECT_EQ(updates > 0, c.expectedProgress > 0.f);
}

INSTANTIATE_TEST_SUITE_P(Modes, TimeModeTest,
                         ::testing::Values(TimeModeCase{TimeMode::Scaled, 1.f, 0.5f},
                                           TimeModeCase{TimeMode::Scaled, 0.f, 0.f},
                                           TimeModeCase{TimeMode::Scaled, 0.5f, 0.25f},
                                           TimeModeCase{TimeMode::Real, 0.f, 0.5f},
                                           TimeModeCase{TimeMode::Real, 0.5f, 0.5f}));

TEST_F(TweenTest, AFrozenScaledTweenResumesWhereItStoppedWhenTimeRunsAgain) {
  // The offline popup: play frozen, the popup itself scaling in on real time.
  GameObject& popup = world.CreateObject("Popup");
  popup.GetTransform().SetLocalScale(Vec3(0.f));
  tweens.MoveTo(node, Vec3(0.f, 0.f, 4.f), 1.f);
  Frames(16);
  world.GetClock().SetTimeScale(0.f);
  bool opened = false;
  tweens.ScaleTo(popup.GetTransform(), Vec3(1.f), 0.5f)
      .SetEase(Ease::OutBack)
      .SetTimeMode(TimeMode::Real)
      .OnComplete([&] { opened = true; });
  // One real second, twice what the popup needs, while the move keeps the quarter it had covered
  // before the freeze: z = 1.
  Frames(64);
  EXPECT_TRUE(opened);
  EXPECT_FLOAT_EQ(node.Position().z, 1.f);
  world.GetClock().SetTimeScale(1.f);
  // The 48 frames are exactly the three quarters of a second the move still had to go; time spent
  // frozen is not caught up.
  Frames(48);
  EXPECT_FLOAT_EQ(node.Position().z, 4.f);
}

// ---------------------------------------------------------------------------
// Lifetime

struct Holder : engine::Component {};

// Covers tweens that are running, following a path, still delayed or bound to a component, and a
// sequence, since each has to notice the loss of its target.
TEST_F(TweenTest, DestroyingTheTargetEndsItsTweensWithoutACallback) {
  GameObject& other = world.CreateObject("Other");
  Holder& holder = other.AddComponent<Holder>();
  int calls = 0;
  const auto count = [&] { ++calls; };
  const TweenHandle move = tweens.MoveTo(node, Vec3(5.f), 1.f).OnUpdate(count).OnComplete(count);
  const TweenHandle path = tweens.MovePath(node, {Vec3(1.f), Vec3(2.f)}, 1.f).OnComplete(count);
  const TweenHandle delayed = tweens.ScaleTo(node, Vec3(2.f), 1.f).SetDelay(5.f).OnComplete(count);
  const TweenHandle value =
      tweens.Value(holder, 0.f, 1.f, 1.f, [&](float) { ++calls; }).OnComplete(count);
  // Due after 0.1 s, between the sixth and seventh frame, so it is still pending when its target
  // goes.
  auto sequence = tweens.MakeSequence(boat).AppendInterval(0.1f).AppendCallback(count);
  Frames(1);
  const int before = calls;
  EXPECT_GT(before, 0);

  world.Destroy(boat);
  // Only the component is destroyed, its object stays: the value tween is bound to the component
  // it was given.
  world.Destroy(holder);
  // Enough frames to pass the sequence's call, and each would have brought another move update and
  // another value. An unchanged count also means that no last callback is delivered on the way
  // out.
  Frames(30);
  EXPECT_EQ(calls, before);
  for (TweenHandle h : {move, path, delayed, value}) EXPECT_FALSE(tweens.IsActive(h));
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(tweens.ActiveTweens(), 0u);
  EXPECT_EQ(tweens.ActiveSequences(), 0u);
}

// A component that starts a tween on its own object and destroys the object from
// the tween's update in the middle of a frame.
struct SelfDestroyer : engine::Component {
  // Points at a counter owned by the test, because the component is gone by the time the count is
  // checked.
  int* calls = nullptr;
  void Start() override {
    engine::Tweens(GetWorld())
        .MoveTo(GetTransform(), Vec3(0.f, 0.f, 9.f), 1.f)
        .OnUpdate([this] {
          // Using this after the Destroy call would still work within the frame, but the tween
          // must not call in again once the object is gone.
          ++*calls;
          GetWorld().Destroy(Owner());
        })
        .OnComplete([this] { ++*calls; });
  }
};

TEST_F(TweenTest, ATargetDestroyedDuringAFrameGetsNoCallbackInLaterFrames) {
  int calls = 0;
  // The pointer has to be set before the first frame, since the tween's update writes through it.
  boat.AddComponent<SelfDestroyer>().calls = &calls;
  Frames(10);
  EXPECT_EQ(calls, 1);  // the update that asked for it; destruction waits for the frame's end
  EXPECT_EQ(world.Find("Boat"), nullptr);
  EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

struct KillCase {
  // Used as the suffix of the test's name.
  const char* name;
  bool complete;
};

class KillTest : public TweenFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillTest, KillByHandleEndsItAndOptionallyCompletesItFirst) {
  const bool complete = GetParam().complete;
  Journal j;
  const TweenHandle h = tweens.MoveTo(node, Vec3(8.f, 0.f, 0.f), 1.f)
                            .OnUpdate([&] { j.push_back("update"); })
                            .OnComplete([&] { j.push_back("complete"); });
  Frames(16);
  // Drops the updates of the first 16 frames, so the journal holds only what Kill and the frames
  // after it cause.
  j.clear();
  EXPECT_TRUE(tweens.Kill(h, complete));
  EXPECT_FALSE(tweens.IsActive(h));
  EXPECT_FALSE(tweens.Kill(h, complete));  // already gone
  Frames(64);
  if (complete) {
    // Completing moves the node to the end, reports that as one update and then completes; a plain
    // kill reports nothing and leaves the node at 16/64 of 8, which is 2.
    EXPECT_EQ(j, (Journal{"update", "complete"}));
    ExpectNear(node.Position(), Vec3(8.f, 0.f, 0.f), 0.f);
  } else {
    EXPECT_TRUE(j.empty());
    ExpectNear(node.Position(), Vec3(2.f, 0.f, 0.f), 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Options, KillTest,
                         ::testing::Values(KillCase{"Stop", false}, KillCase{"Complete", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, KillAllEndsOnlyTheTargetsTweensAndCompletesThemOnRequest) {
  GameObject& other = world.CreateObject("Other");
  int boatCompletions = 0;
  tweens.MoveTo(node, Vec3(1.f), 1.f).OnComplete([&] { ++boatCompletions; });
  tweens.ScaleTo(node, Vec3(3.f), 1.f).OnComplete([&] { ++boatCompletions; });
  const TweenHandle others = tweens.MoveTo(other.GetTransform(), Vec3(1.f), 1.f);
  Frames(4);
  // Returns how many tweens it ended. The one on the other object is neither counted nor touched.
  EXPECT_EQ(tweens.KillAll(boat, true), 2);
  EXPECT_EQ(boatCompletions, 2);
  // Zero tolerance: completing writes the target value itself, though the tween was only four
  // frames old.
  ExpectNear(node.LocalScale(), Vec3(3.f), 0.f);
  EXPECT_TRUE(tweens.IsActive(others));
  EXPECT_EQ(tweens.KillAll(boat), 0);
}

TEST_F(TweenTest, AStaleHandleNeverReachesTheTweenThatReusedItsRecord) {
  const TweenHandle first = tweens.MoveTo(node, Vec3(1.f), 0.f);
  Frames(1);  // a zero-length tween ends at its first frame
  EXPECT_FALSE(tweens.IsActive(first));
  const TweenHandle second = tweens.MoveTo(node, Vec3(2.f), 1.f);
  // The index names a slot, not a tween, so two handles with the same index may mean different
  // tweens; code that stores handles cannot compare them by index alone.
  EXPECT_EQ(second.index, first.index);  // the record is reused...
  EXPECT_FALSE(tweens.Kill(first));      // ...but the old handle does not reach it
  EXPECT_TRUE(tweens.IsActive(second));
  EXPECT_FALSE(tweens.IsActive(TweenHandle{}));
}

// ---------------------------------------------------------------------------
// Callbacks that start and kill tweens while the system steps

struct ReentryFixture : TweenFixture {
  GameObject& other = world.CreateObject("Other");
  TweenHandle a, b;  // a is stepped before b
  int aUpdates = 0, aCompletions = 0, bUpdates = 0, bCompletions = 0;

  // Each hook runs after its counter has gone up, so a hook that kills its own tween is still
  // counted. An empty hook is tested first because calling an empty std::function throws. The
  // hooks may use a and b, as both are assigned before any frame is stepped. Calling Make again
  // replaces both handles but keeps the counters.
  void Make(std::function<void()> aUpdate, std::function<void()> bUpdate = {}) {
    a = tweens.MoveTo(node, Vec3(4.f), 0.5f)
            .OnUpdate([this, aUpdate] {
              ++aUpdates;
              if (aUpdate) aUpdate();
            })
            .OnComplete([this] { ++aCompletions; });
    b = tweens.MoveTo(other.GetTransform(), Vec3(4.f), 0.5f)
            .OnUpdate([this, bUpdate] {
              ++bUpdates;
              if (bUpdate) bUpdate();
            })
            .OnComplete([this] { ++bCompletions; });
  }
};

TEST_F(ReentryFixture, ATweenKillingItselfFromItsUpdateStopsThere) {
  Make([this] { tweens.Kill(a); });
  Frames(40);
  EXPECT_EQ(aUpdates, 1);
  EXPECT_EQ(aCompletions, 0);
  EXPECT_EQ(bCompletions, 1);
}

TEST_F(ReentryFixture, ATweenCompletingItselfFromItsUpdateCompletesOnce) {
  // The update sent on completion runs this same hook, so Kill is entered again from inside
  // itself. That inner call must do nothing, or the tween would complete twice or never stop
  // recursing.
  Make([this] { tweens.Kill(a, true); });
  Frames(40);
  EXPECT_EQ(aUpdates, 2);  // its own update, then the one at the end it jumped to
  EXPECT_EQ(aCompletions, 1);
  ExpectNear(node.Position(), Vec3(4.f), 0.f);
}

TEST_F(ReentryFixture, KillingTheOtherTweenWorksWhicheverOfThemRunsFirst) {
  // The hook runs at every update of a, so from the second frame on it is handed a stale handle,
  // which has to be harmless.
  Make([this] { tweens.Kill(b); });  // b not yet stepped this frame
  Frames(40);
  EXPECT_EQ(bUpdates, 0);
  EXPECT_EQ(aCompletions, 1);

  // The completion count of b needs no reset: b was killed in the first round and never completed.
  bUpdates = aUpdates = aCompletions = 0;
  // The first round left the node on the target, so the second needs it back at the origin to have
  // a way to go.
  node.SetPosition(Vec3(0.f));
  Make({}, [this] { tweens.Kill(a); });  // a already stepped this frame
  Frames(40);
  // In the first frame a takes its step, then b's hook ends it: one update, not none.
  EXPECT_EQ(aUpdates, 1);
  EXPECT_EQ(aCompletions, 0);
  EXPECT_EQ(bCompletions, 1);
}

TEST_F(ReentryFixture, KillAllFromACallbackEndsTheCallersOwnTweensToo) {
  // The count is 1 because b moves another object. As a ends here, the hook and its expectation
  // run just once.
  Make([this] { EXPECT_EQ(tweens.KillAll(boat), 1); });
  Frames(40);
  EXPECT_EQ(aUpdates, 1);
  EXPECT_EQ(bCompletions, 1);
}

TEST_F(ReentryFixture, ATweenStartedFromACompletionMovesFromTheNextFrame) {
  Make({});
  TweenHandle next;
  // Replaces a with a move half as long, so that it completes while b is still running.
  tweens.Kill(a);
  a = tweens.MoveTo(node, Vec3(4.f), 0.25f).OnComplete([&] {
    // Both old tweens end in this same step; the new one must not be stepped in it.
    next = tweens.MoveTo(node, Vec3(4.f, 8.f, 4.f), 0.25f);
    EXPECT_TRUE(tweens.IsActive(next));
  });
  // The move ends in frame 16 and its completion starts the next one, which takes its start from
  // (4, 4, 4).
  Frames(16);
  ExpectNear(node.Position(), Vec3(4.f), 0.f);
  Frames(8);
  // Eight of 16 frames give y = 4 + 4 * 0.5 = 6; one step too many, in the frame that started it,
  // would give 6.25.
  ExpectNear(node.Position(), Vec3(4.f, 6.f, 4.f), 1e-5f);  // half way, not 9/16
  Frames(8);
  EXPECT_FALSE(tweens.IsActive(next));
}

// ---------------------------------------------------------------------------
// Capacity and the frame

TEST_F(TweenTest, CapacityGrowsPastWhatWasSetAtStart) {
  // Room for 500 tweens and 50 sequences; the test then starts 700 and 70, so both stores have to
  // grow while their records are in use.
  tweens.SetCapacity({500, 50});
  EXPECT_GE(tweens.TweenCapacityNow(), 500u);
  EXPECT_GE(tweens.SequenceCapacityNow(), 50u);
  std::vector<engine::Transform*> nodes;
  // Keeps plain pointers while more objects are created, which relies on a transform staying at
  // its address as the world grows.
  for (int i = 0; i < 700; ++i) nodes.push_back(&world.CreateObject("P").GetTransform());
  int completions = 0;
  std::vector<TweenHandle> handles;
  for (int i = 0; i < 700; ++i) {
    const Vec3 target(static_cast<float>(i), 0.f, 1.f);
    handles.push_back(
        tweens.MovePath(*nodes[static_cast<size_t>(i)], {target}, 0.5f).OnComplete([&] {
          ++completions;
        }));
  }
  for (int i = 0; i < 70; ++i)
    tweens.MakeSequence(boat).AppendInterval(0.25f).AppendCallback([&] { ++completions; });
  // Intervals and callbacks belong to their sequence and do not count as tweens.
  EXPECT_EQ(tweens.ActiveTweens(), 700u);
  EXPECT_EQ(tweens.ActiveSequences(), 70u);
  EXPECT_GE(tweens.TweenCapacityNow(), 700u);
  EXPECT_GE(tweens.SequenceCapacityNow(), 70u);
  // A set drops duplicates, so equal sizes prove that growing never gave one record to two live
  // tweens.
  std::set<uint32_t> records;
  for (TweenHandle h : handles) records.insert(h.index);
  EXPECT_EQ(records.size(), handles.size());

  Frames(32);
  // 700 paths and 70 sequence calls, each exactly once.
  EXPECT_EQ(completions, 770);
  // Every target has its own x, so a record mixed up while growing would leave a node in the wrong
  // place.
  for (int i = 0; i < 700; i += 50)
    ExpectNear(nodes[static_cast<size_t>(i)]->Position(), Vec3(static_cast<float>(i), 0.f, 1.f),
               1e-5f);
  EXPECT_EQ(tweens.ActiveTweens(), 0u);
  EXPECT_EQ(tweens.ActiveSequences(), 0u);
}

struct LateReader : engine::Component {
  float* updateSaw = nullptr;
  float* lateSaw = nullptr;
  // Both readers store the position through the test's pointers, one before the tween step and one
  // after it.
  void Update() override { *updateSaw = GetTransform().Position().x; }
  void LateUpdate() override { *lateSaw = GetTransform().Position().x; }
};

TEST_F(TweenTest, TweensStepOnceAFrameAfterUpdateAndBeforeLateUpdate) {
  EXPECT_EQ(&engine::Tweens(world), &tweens);
  float updateSaw = -1.f, lateSaw = -1.f;
  LateReader& reader = boat.AddComponent<LateReader>();
  reader.updateSaw = &updateSaw;
  reader.lateSaw = &lateSaw;
  // 64 units in 64 frames is one unit a frame, so x equals the number of steps taken so far.
  tweens.MoveTo(node, Vec3(64.f, 0.f, 0.f), 1.f);
  Frames(1);
  EXPECT_FLOAT_EQ(updateSaw, 0.f);
  EXPECT_FLOAT_EQ(lateSaw, 1.f);
  Frames(1);
  // Update still sees the value of the frame before, which shows that nothing stepped the tween a
  // second time in between.
  EXPECT_FLOAT_EQ(updateSaw, 1.f);
  EXPECT_FLOAT_EQ(lateSaw, 2.f);
}

}  // namespace
