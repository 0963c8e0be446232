/*
 * Tests the engine's small parts one by one: random numbers, the frame clock, log capture and text
 * filling, settings and the choice of data folder. The last test joins several of them, stepping a
 * world without a window until a condition holds and comparing the numbers a component drew. Seeds
 * and time steps are fixed, so results repeat exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/headless_loop.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "probe.h"

namespace {

TEST(Random, StaysInItsRangesAndRepeatsForASeed) {
  engine::Random r(42);
  std::set<int> seen;
  int counts[5] = {};
  for (int i = 0; i < 50000; ++i) {
    const int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    // The range checks above must come first: they keep v + 2 within the five counters, from 0 for
    // -2 to 4 for 2.
    ++counts[v + 2];
    const float f = r.Range(2.f, 4.f);
    ASSERT_GE(f, 2.f);
    // The float range may return its upper end, while the whole-number range stops short of it.
    ASSERT_LE(f, 4.f);
  }
  // 50000 draws over 5 values give 10000 each. The standard deviation is about 89, so 600 leaves
  // ample room for chance.
  for (int c : counts) EXPECT_NEAR(c, 10000, 600);  // roughly uniform
  EXPECT_EQ(r.Range(5, 5), 5);                      // empty range
  // A reversed range gives back its first bound.
  EXPECT_EQ(r.Range(7, 3), 7);

  engine::Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const float va = a.Value();
    EXPECT_EQ(va, b.Value());
    // One difference is enough, since two seeds may agree on a single draw.
    differs |= va != c.Value();
  }
  EXPECT_TRUE(differs);
}

TEST(Clock, AStalledFrameIsClampedAndTimeScaleOnlySlowsScaledTime) {
  engine::Clock clock;
  clock.Advance(5.0);  // the window was dragged for five seconds
  // The step is capped at a third of a second, while real time below keeps the full five.
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 1.f / 3.f);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 1.f / 3.f);
  EXPECT_DOUBLE_EQ(clock.RealtimeSinceStartup(), 5.0);
  clock.SetTimeScale(0.5f);
  clock.Advance(0.1);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.1f);
  // Scaled time adds up the capped and slowed steps: 1/3, then 0.1 at half speed, which is 0.05.
  EXPECT_NEAR(clock.Time(), 1.0 / 3.0 + 0.05, 1e-6);
  EXPECT_EQ(clock.FrameCount(), 2);
}

TEST(Log, CaptureSeesLevelsAndTextsAreFilledIn) {
  engine::LogCapture log;
  engine::Log::Info("one");
  engine::Log::Warning("two");
  engine::Log::Error(engine::FormatText("can not fix dependency with status: {0}", {"3"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Log), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "with status: 3"));
  // Placeholders are filled by index. {x} is no number and {9} is beyond the two values, so both
  // stay as written.
  EXPECT_EQ(engine::FormatText("{1}-{0}-{x}-{9}", {"a", "b"}), "b-a-{x}-{9}");
}

TEST(Settings, ReadsValuesAndNamesTheFileAndFaultOnBadInput) {
  engine::Settings settings;
  // Loading returns an error text or nothing, so false means success. Numbers and booleans are
  // then read back as text.
  EXPECT_FALSE(settings.LoadText(R"({"sdk_key": "abc", "retries": 3, "ads": true})", "s.json"));
  EXPECT_EQ(settings.Get("sdk_key"), "abc");
  EXPECT_EQ(settings.Get("retries"), "3");
  EXPECT_EQ(settings.Get("ads"), "true");
  EXPECT_EQ(settings.Get("missing", "fallback"), "fallback");

  struct Bad {
    const char* text;
    const char* fault;
  };
  for (const Bad& bad :
       {Bad{"{not json", "not valid JSON"}, Bad{"[1, 2]", "expected a JSON object"},
        Bad{R"({"hosts": ["a"]})", "\"hosts\" must be"}}) {
    // A fresh object for each case, so that an empty result can only come from this load.
    engine::Settings s;
    auto error = s.LoadText(bad.text, "bad.json");
    ASSERT_TRUE(error) << bad.text;
    EXPECT_NE(error->find("bad.json"), std::string::npos) << *error;
    EXPECT_NE(error->find(bad.fault), std::string::npos) << *error;
    EXPECT_TRUE(s.Values().empty());  // nothing half-read
  }
  auto missing = settings.LoadFile("/nonexistent/dockside.json");
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("/nonexistent/dockside.json: no such file"), std::string::npos)
      << *missing;
  // A failed load leaves the values read earlier in place.
  EXPECT_EQ(settings.Get("sdk_key"), "abc");
}

TEST(DataDir, OverrideWinsThenXdgThenHome) {
  EXPECT_EQ(engine::ResolveDataDir(std::filesystem::path("/tmp/x")), "/tmp/x");
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(engine::ResolveDataDir(std::nullopt), "/data/dockside");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/p", 1);
  // HOME counts only now that XDG_DATA_HOME is unset.
  EXPECT_EQ(engine::ResolveDataDir(std::nullopt), "/home/p/.local/share/dockside");
}

// A component that draws from the world's random source every frame.
struct Drawer : engine::Component {
  std::vector<int>* out;
  // Keeps a pointer to the caller's list, which must outlive the component.
  explicit Drawer(std::vector<int>& o) : out(&o) {}
  void Update() override { out->push_back(GetWorld().GetRandom().Range(0, 1000)); }
};

std::vector<int> HeadlessDraws(uint64_t seed) {
  // Declared before the world, so it is destroyed after the component that writes to it.
  std::vector<int> draws;
  engine::World world(seed);
  world.CreateObject("D").AddComponent<Drawer>(draws);
  engine::HeadlessRun run;
  // A cap that ends the run even if the condition never holds.
  run.maxFrames = 1000;
  // One draw a frame makes this true after frame 50, and no further frame may follow.
  run.stopWhen = [&] { return draws.size() == 50; };
  const engine::HeadlessResult result = engine::RunHeadless(world, run);
  EXPECT_TRUE(result.stoppedByCondition);
  EXPECT_EQ(result.frames, 50);
  EXPECT_NEAR(world.GetClock().Time(), 50.0 / 60.0, 1e-9);
  return draws;
}

TEST(Headless, ARunIsDeterministicForASeed) {
  EXPECT_EQ(HeadlessDraws(3), HeadlessDraws(3));
  EXPECT_NE(HeadlessDraws(3), HeadlessDraws(4));
}

}  // namespace
