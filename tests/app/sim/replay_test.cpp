// A run played at a window's uneven frame steps, with taps as screen points, written
// down by the recorder and played again by `dockside sim`: the same board, queue, docks,
// store, timeline and events at the end. A recording that lacks a frame's time is refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Boat/BoatConfiguration.h"
#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "app/commands.h"
#include "app/sim/recorder.h"
#include "app/sim/scenario.h"
#include "app/sim/session.h"
#include "app/sim/sim_run.h"
#include "engine/device/device_facts.h"
#include "engine/focus/app_focus.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/camera.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kReplayLevel = fs::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_002.json";

fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("dockside-replay-" + std::to_string(::getpid()) + name);
}

struct Recorded {
  json scenario;
  json report;  // the recorded session's own report
  json events;
};

// Plays level 2 the way the window does: steps near 1/hz that wobble, a view the size
// of the window, and a press and a release a few frames apart on each boat in turn.
Recorded Record(double hz) {
  const fs::path dataDir = TempFile("-data-" + std::to_string(int(hz)));
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  app::Scenario scenario;
  scenario.levelFile = kReplayLevel;
  scenario.seed = 3;
  scenario.adServices = true;
  engine::SeedGuids(3);
  const engine::Settings settings;
  app::SessionOptions options{dataDir, &settings, true};
  app::LevelSession session(DOCKSIDE_CONTENT_DIR, 3, options);
  app::SimRun run(scenario, session, "recording");
  auto level = ReadLevelFile(kReplayLevel);
  EXPECT_TRUE(session.Load(std::get<LevelText>(level)).empty());
  engine::World& world = session.World();
  app::RunRecorder recorder(
      world, {{"level_file", kReplayLevel.string()}, {"seed", 3}, {"ads", json::object()}});
  const engine::Vec2 view(540, 960);
  const char* boats[] = {"Boat_4_Seat_1", "Boat_6_Seat_1", "Boat_8_Seat_1"};
  size_t nextBoat = 0;
  int releaseAt = -1;
  engine::Vec2 point;
  const int frames = int(std::lround(hz * 12));
  for (int i = 0; i < frames; ++i) {
    const double t = session.RunTime();
    if (nextBoat < 3 && t >= 1.0 + 0.7 * double(nextBoat) && releaseAt < 0) {
      engine::Camera* camera = engine::Camera::Main(world);
      for (BoatConfiguration* boat : session.Boats())
        if (boat->Owner().Name() == boats[nextBoat]) {
          const engine::Vec3 screen = camera->WorldToScreenPoint(boat->GetTransform().Position());
          point = {screen.x, screen.y};
        }
      engine::Pointer(world).QueuePress(point);
      releaseAt = i + 2;
    } else if (i == releaseAt) {
      engine::Pointer(world).QueueRelease(point);
      releaseAt = -1;
      ++nextBoat;
    }
    // The player leaves for a moment, between frames, as a window's focus listener says.
    if (i == frames / 2 || i == frames / 2 + 10) {
      const bool in = i != frames / 2;
      recorder.Focus(in);
      engine::Focus(world).SetPlayerIn(in);
    }
    const double step = (1.0 / hz) * (1.0 + 0.15 * std::sin(double(i)));
    session.Frame(step);
    // As the window does after each drawing: the device's screen is the view.
    engine::Device(world).SetScreen({540, 960});
    recorder.FrameDone(step, view);
  }
  Recorded out{recorder.Scenario(), session.Report(), json::parse(session.Events().dump())};
  fs::remove_all(dataDir);
  return out;
}

int Sim(const json& scenario, json& report, std::string& err, std::vector<std::string> extra = {}) {
  const fs::path file = TempFile(".json");
  const fs::path out = TempFile("-report.json");
  std::ofstream(file) << scenario.dump();
  std::ostringstream o, e;
  std::vector<std::string> args = {"sim", file.string(), "--out", out.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const int code = app::Main(args, o, e);
  std::ifstream in(out);
  report = json::parse(in, nullptr, false);
  err = e.str();
  fs::remove(file);
  fs::remove(out);
  return code;
}

TEST(Replay, ARecordedRunPlaysAgainToTheSameEndAtEveryFrameRate) {
  for (double hz : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(std::to_string(int(hz)) + " Hz");
    const Recorded recorded = Record(hz);
    ASSERT_EQ(recorded.scenario["frame_times"].size(), size_t(std::lround(hz * 12)));
    json replay;
    std::string err;
    ASSERT_EQ(Sim(recorded.scenario, replay, err), 0) << err;
    EXPECT_EQ(replay["stopped_by"], "until");
    EXPECT_EQ(replay["frames"], recorded.report["frames"]);
    for (const char* key : {"time", "run_time", "boats", "queue", "waiting_count", "docks",
                            "basements", "rails", "groups", "timeline", "store", "network"})
      EXPECT_EQ(replay[key], recorded.report[key]) << key;
    EXPECT_EQ(replay["events"], recorded.events);
    // The taps were screen points that reached the boats: all three sailed.
    size_t sailed = 0;
    for (const json& e : replay["timeline"]) sailed += e["event"] == "OnFirstMoveAction";
    EXPECT_EQ(sailed, 3u);

    // The replay's own report is a test: it holds, and a changed one names the change.
    const fs::path expect = TempFile("-expect.json");
    std::ofstream(expect) << replay.dump(2);
    json again;
    EXPECT_EQ(Sim(recorded.scenario, again, err, {"--expect", expect.string()}), 0) << err;
    json changed = replay;
    changed["queue"].push_back("Pink");
    std::ofstream(expect) << changed.dump(2);
    EXPECT_EQ(Sim(recorded.scenario, again, err, {"--expect", expect.string()}), 1);
    EXPECT_NE(err.find("/queue"), std::string::npos) << err;
    fs::remove(expect);
  }
}

TEST(Replay, ARecordingWithoutAFrameTimeIsRefusedNamingIt) {
  const json base = {{"level_file", kReplayLevel.string()},
                     {"seed", 3},
                     {"frame_times", {0.016, 0.017, 0.016}},
                     {"until", {{"frames", 3}}}};
  struct Case {
    const char* what;
    json change;
    const char* named;
  };
  const Case cases[] = {
      {"a gap in the list",
       {{"frame_times", {0.016, nullptr, 0.016}}},
       "\"frame_times\"[1] is missing: the time of frame 2 was not recorded"},
      {"a stop beyond the list",
       {{"until", {{"frames", 5}}}},
       "\"until\" needs 5 frames but \"frame_times\" holds 3: the time of frame 4 is missing"},
      {"an action beyond the list",
       {{"actions", {{{"frame", 3}, {"tap", {10, 10}}}}}},
       "actions[0] needs 4 frames but \"frame_times\" holds 3: the time of frame 4 is missing"},
      {"a stop by seconds",
       {{"until", {{"seconds", 1}}}},
       "a run with \"frame_times\" must stop at {\"frames\": N}"},
      {"an unknown action",
       {{"actions", {{{"frame", 1}, {"swipe", {10, 10}}}}}},
       "actions[0]: unknown action \"swipe\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json scenario = base;
    scenario.update(c.change);
    json report;
    std::string err;
    EXPECT_EQ(Sim(scenario, report, err), 1);
    EXPECT_EQ(report["stopped_by"], "error");
    EXPECT_NE(report["error"].get<std::string>().find(c.named), std::string::npos)
        << report["error"];
  }
}

}  // namespace
