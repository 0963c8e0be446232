// The editor's solver key with its search in the frames: the verdict the threads give,
// and not one thread started.

#include <gtest/gtest.h>

#include "app/edit/solve_job.h"
#include "engine/background/background.h"
#include "engine/log.h"
#include "engine/world.h"
#include "scratch_dir.h"
#include "support/thread_starts.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = DOCKSIDE_CONTENT_DIR;

struct Solved {
  app::EditorVerdict verdict;
  int frames = 0;
  test::ThreadStarts starts;
};

// The job as the editor's window runs it: a step and a frame at a time.
Solved Solve(const LevelText& level, int seeds, uint64_t budget) {
  Solved solved;
  const test::ThreadStartsSince since;
  engine::World frame;
  {
    app::SolveJob job(kContent, level, seeds, 2, budget);
    while (job.Step()) {
      frame.Frame(1.0 / 60);
      ++solved.frames;
    }
    solved.verdict = job.Verdict();
  }
  solved.starts = since.Now();
  return solved;
}

TEST(FramesForm, TheEditorsSolveGivesTheVerdictOfTheThreads) {
  engine::LogCapture quiet;
  // A board won for some seeds, and the same with a budget too small for any.
  for (const char* file : {"level_002.json", "level_010.json"}) {
    for (const uint64_t budget : {uint64_t{2'000'000}, uint64_t{40}}) {
      SCOPED_TRACE(std::string(file) + ", budget " + std::to_string(budget));
      const LevelText level{file, test::ReadBytes(kContent / "levels" / file)};
      const Solved threads = Solve(level, 4, budget);
      std::unique_ptr<engine::BackgroundRunner> runner = engine::MakeFrameRunner();
      engine::UseBackground use(*runner);
      const Solved frames = Solve(level, 4, budget);

      EXPECT_GT(threads.starts.standard, 0u);
      EXPECT_EQ(frames.starts.all, 0u);
      EXPECT_FALSE(frames.verdict.error) << *frames.verdict.error;
      EXPECT_EQ(frames.verdict.Summary(), threads.verdict.Summary());
      EXPECT_EQ(frames.verdict.taps, threads.verdict.taps);
      EXPECT_EQ(frames.verdict.outOfBudget, threads.verdict.outOfBudget);
      EXPECT_GT(frames.frames, 4) << "a frame per seed at least";
    }
  }
}

}  // namespace
