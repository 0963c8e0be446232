// A campaign through `dockside sim` with the background work in the frames: the same
// report and the same recorded events as with threads, and not one thread started.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands.h"
#include "engine/background/background.h"
#include "engine/log.h"
#include "scratch_dir.h"
#include "support/thread_starts.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Plays one seeded campaign twice, first on the build's own background runner and then on a frame
// runner, and compares the report text and the journal of events. Campaign makes one run in the
// folder it is given and gathers the results; apart from that folder the scenarios are identical,
// so a difference points to the runner.
struct SimRun {
  std::string report;
  std::vector<Json> events;  // events.jsonl, without the wall-clock time
  test::ThreadStarts starts;
};

SimRun Campaign(const fs::path& dir) {
  const Json scenario = {{"player", "campaign"},
                         {"seed", 3},
                         {"until", {{"stored_level", 3}}},
                         {"data_dir", (dir / "data").string()}};
  test::WriteBytes(dir / "scenario.json", scenario.dump());
  SimRun run;
  // Counting starts just before app::Main and is read right after it, so only the run's own
  // threads are included.
  const test::ThreadStartsSince since;
  std::ostringstream out, err;
  EXPECT_EQ(app::Main({"sim", (dir / "scenario.json").string()}, out, err), 0) << err.str();
  run.starts = since.Now();
  run.report = out.str();
  std::istringstream journal(test::ReadBytes(dir / "data" / "events.jsonl"));
  for (std::string line; std::getline(journal, line);) {
    Json event = Json::parse(line);
    // Wall-clock times differ between any two runs and would spoil the comparison.
    event.erase("time");
    run.events.push_back(event);
  }
  return run;
}

TEST(FramesForm, ACampaignPlaysAsWithThreadsAndStartsNoThread) {
  engine::LogCapture quiet;
  // Separate folders, or the second campaign would find level 3 already stored.
  test::ScratchDir threadsDir, framesDir;
  const SimRun threads = Campaign(threadsDir.Path());
  std::unique_ptr<engine::BackgroundRunner> frames = engine::MakeFrameRunner();
  // The lambda limits the frame runner to this one campaign.
  const SimRun inFrames = [&] {
    engine::UseBackground use(*frames);
    return Campaign(framesDir.Path());
  }();

  EXPECT_GT(threads.starts.standard, 0u) << "the build's runner works on threads";
  EXPECT_EQ(inFrames.starts.all, 0u);
  ASSERT_FALSE(inFrames.report.empty());
  EXPECT_EQ(inFrames.report, threads.report);
  // Two empty journals would also be equal, so a minimum is required first.
  EXPECT_GT(inFrames.events.size(), 10u);
  EXPECT_EQ(inFrames.events, threads.events);
}

}  // namespace
