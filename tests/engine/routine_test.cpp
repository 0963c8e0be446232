/*
 * Checks when coroutine routines start, wait, resume and end, by stepping a world in fixed frames
 * and comparing what they wrote to a journal. The fixture holds one world with one object and one
 * component, through which the tests start and stop routines. Starting a routine runs it up to its
 * first wait; after that it moves on only inside a world frame. Entries that end in a frame number
 * therefore pin down exactly when each step ran.
 */
#include <gtest/gtest.h>

#include "probe.h"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using engine::World;
using test::Journal;

struct Host : engine::Component {};

// Marks its flag when the routine's frame is destroyed, however the routine ends.
struct Guard {
  // Must outlive the routine's frame, since the destructor writes through it.
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

struct RoutineTest : ::testing::Test {
  // Declared before the object and component, whose initialisers use it.
  World world;
  GameObject& go = world.CreateObject("Host");
  Host& host = go.AddComponent<Host>();
  Journal j;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(test::kStep);
  }
  int64_t Frame() const { return world.GetClock().FrameCount(); }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitAndResumesNoEarlierThanTheNextFrame) {
  auto body = [](Journal& j, World& w) -> Routine {
    j.push_back("begin@" + std::to_string(w.GetClock().FrameCount()));
    co_await NextFrame{};
    j.push_back("next@" + std::to_string(w.GetClock().FrameCount()));
    co_await WaitForSeconds{0.f};  // even a zero wait lasts a frame
    j.push_back("zero@" + std::to_string(w.GetClock().FrameCount()));
  };
  host.StartRoutine(body(j, world));
  EXPECT_EQ(j, (Journal{"begin@0"}));
  // The waits end in frames 1 and 2; the third frame shows that nothing more runs and the finished
  // routine is no longer counted.
  Frames(3);
  EXPECT_EQ(j, (Journal{"begin@0", "next@1", "zero@2"}));
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealTimeOnesGoOn) {
  auto scaled = [](Journal& j) -> Routine {
    co_await WaitForSeconds{0.5f};
    j.push_back("scaled");
  };
  auto real = [](Journal& j) -> Routine {
    co_await WaitForSecondsRealtime{0.5f};
    j.push_back("real");
  };
  host.StartRoutine(scaled(j));
  host.StartRoutine(real(j));
  world.GetClock().SetTimeScale(0.f);
  Frames(60);  // a second of real time
  EXPECT_EQ(j, (Journal{"real"}));
  EXPECT_EQ(world.GetClock().Time(), 0.0);

  world.GetClock().SetTimeScale(1.f);
  Frames(29);
  EXPECT_EQ(j.size(), 1u);
  Frames(2);  // 0.5 s at 1/60 s a frame lands on the 30th frame, give float its due
  EXPECT_EQ(j, (Journal{"real", "scaled"}));
}

TEST_F(RoutineTest, WaitUntilTestsOncePerFrameFromTheNextFrame) {
  int tests = 0;
  bool open = true;  // already true: still waits for a frame
  // The captures live in the lambda object, not in the routine's frame, so the lambda is kept in a
  // local that outlasts every resume.
  auto body = [&]() -> Routine {
    co_await WaitUntil([&] {
      ++tests;
      return open;
    });
    j.push_back("through@" + std::to_string(Frame()));
  };
  host.StartRoutine(body());
  EXPECT_EQ(tests, 0);
  Frames(1);
  EXPECT_EQ(tests, 1);
  EXPECT_EQ(j, (Journal{"through@1"}));

  open = false;
  tests = 0;
  host.StartRoutine(body());
  // The second start is at frame 1, so five closed tests reach frame 6 and the open one passes at
  // frame 7.
  Frames(5);
  EXPECT_EQ(tests, 5);
  open = true;
  Frames(1);
  EXPECT_EQ(j.back(), "through@7");
}

TEST_F(RoutineTest, EndsWithItsOwnerWhetherDestroyedOrDeactivated) {
  bool frameGone = false;
  auto body = [&](bool* gone) -> Routine {
    // A local of the routine, so it is destroyed with the frame even when the routine is still
    // suspended at its wait.
    Guard guard{gone};
    co_await WaitForSeconds{1.f};
    j.push_back("should not run");
  };

  host.StartRoutine(body(&frameGone));
  go.SetActive(false);
  EXPECT_TRUE(frameGone);
  EXPECT_EQ(world.Routines().Count(), 0u);

  go.SetActive(true);
  // Cleared because the first routine left it true, which would let the check after Destroy pass
  // by itself.
  frameGone = false;
  host.StartRoutine(body(&frameGone));
  world.Destroy(go);
  EXPECT_TRUE(frameGone);
  // Two seconds, well past the one-second wait, so a surviving routine would have written its
  // line.
  Frames(120);
  EXPECT_TRUE(j.empty());
}

TEST_F(RoutineTest, SwitchingOffOnlyTheComponentKeepsItsRoutinesAndInactiveObjectsStartNone) {
  auto body = [&]() -> Routine {
    co_await NextFrame{};
    j.push_back("ran");
  };
  host.StartRoutine(body());
  host.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(j, (Journal{"ran"}));

  engine::LogCapture log;
  go.SetActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(host.StartRoutine(body()), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not active"));
}

TEST_F(RoutineTest, ARoutineThatHidesItsOwnObjectEndsCleanly) {
  bool frameGone = false;
  auto body = [&](bool* gone) -> Routine {
    Guard guard{gone};
    co_await NextFrame{};
    // A coroutine may be destroyed only while suspended, so the body still runs on to its next
    // wait and ends there.
    go.SetActive(false);  // ends this very routine while it runs
    j.push_back("after hide");
    co_await NextFrame{};
    j.push_back("should not run");
  };
  host.StartRoutine(body(&frameGone));
  Frames(3);
  EXPECT_EQ(j, (Journal{"after hide"}));
  EXPECT_TRUE(frameGone);
}

TEST_F(RoutineTest, ChildRoutinesRunInlineAndInvokeCallsAfterADelay) {
  auto child = [&]() -> Routine {
    j.push_back("child begins");
    // Six frames make 0.1 s and seven 0.117 s, so the child ends in frame 7 and its parent resumes
    // in that same frame.
    co_await WaitForSeconds{0.11f};
    j.push_back("child ends");
  };
  auto parent = [&]() -> Routine {
    co_await child();
    j.push_back("parent resumes@" + std::to_string(Frame()));
  };
  host.StartRoutine(parent());
  EXPECT_EQ(j, (Journal{"child begins"}));
  Frames(10);
  EXPECT_EQ(j, (Journal{"child begins", "child ends", "parent resumes@7"}));

  j.clear();
  // Called at frame 10: 15 frames make 0.25 s and 16 make 0.267 s, hence frame 26.
  host.Invoke([&] { j.push_back("invoked@" + std::to_string(Frame())); }, 0.26f);
  Frames(20);
  EXPECT_EQ(j, (Journal{"invoked@26"}));
}

// The scheduler resumes each routine of a chain in turn, without tail calls: a routine
// that awaits children ending at once, over and over, runs them all in one step on a
// stack that does not grow with their number (resumed inside one another, a hundred
// thousand would overflow it).
TEST_F(RoutineTest, ChildrenThatEndAtOnceRunInTurnOnAStackThatDoesNotGrow) {
  int ran = 0;
  auto instant = [&]() -> Routine {
    ++ran;
    co_return;
  };
  // A lambda cannot name itself, so it is passed in; depths 50 down to 0 add 51 to the count.
  auto nested = [&](auto& self, int depth) -> Routine {
    if (depth > 0) co_await self(self, depth - 1);
    ++ran;
  };
  auto parent = [&]() -> Routine {
    for (int i = 0; i < 100000; ++i) co_await instant();
    j.push_back("after the children@" + std::to_string(Frame()));
    co_await nested(nested, 50);
    j.push_back("after the nest");
  };
  host.StartRoutine(parent());
  EXPECT_EQ(ran, 100000 + 51);
  EXPECT_EQ(j, (Journal{"after the children@0", "after the nest"}));
}

TEST_F(RoutineTest, WaitsForARequestAndStopsById) {
  struct Flag : engine::AsyncRequest {
    bool done = false;
    bool IsDone() const override { return done; }
  } request;
  auto body = [&]() -> Routine {
    co_await engine::WaitFor{request};
    j.push_back("request done");
  };
  host.StartRoutine(body());
  const engine::RoutineId second = host.StartRoutine(body());
  Frames(3);
  EXPECT_TRUE(j.empty());
  // Both routines wait on the same request, so the single entry below shows that only the first
  // was resumed.
  host.StopRoutine(second);
  request.done = true;
  Frames(1);
  EXPECT_EQ(j, (Journal{"request done"}));
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutineWithAnError) {
  engine::LogCapture log;
  auto body = [&]() -> Routine {
    // Waiting first makes the throw happen inside a world frame rather than inside StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("broken");
  };
  host.StartRoutine(body());
  Frames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken"));
  EXPECT_EQ(world.Routines().Count(), 0u);
}

}  // namespace
