#pragma once
// The editor's solver key, run in steps so the window keeps drawing: each Step does at
// most one seed's set-up (building the level to read its queue, a few milliseconds) on
// the caller's thread, while the search itself, which touches no game object, runs as
// a background worker (a thread of its own, or slices of the frames where there are no
// threads). A job dropped or cancelled stops its search at the next state.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Level/SO/LevelMapDataSO.h"
#include "Solver/BoardModel.h"
#include "Solver/Solver.h"
#include "engine/background/background.h"

namespace app {

struct EditorVerdict {
  std::optional<std::string> error;  // the level cannot be built or read for the solver
  std::vector<uint64_t> seeds, winnable, unwinnable, outOfBudget;
  std::optional<uint64_t> seed;   // the seed whose answer is given: the first winnable
  std::vector<std::string> taps;  // its answer: one tap per boat, in order
  // One line: "winnable for 8 of 10 seeds (1-3 5 ...); shortest solution 6 taps (seed 1)".
  std::string Summary() const;
};

class SolveJob {
 public:
  // Searches seeds 1 to `seeds`; `preferred` comes first when it is among them, so the
  // answer given is the board's own when that seed can be won.
  SolveJob(std::filesystem::path contentDir, LevelText level, int seeds, uint64_t preferred,
           uint64_t budget);
  ~SolveJob();
  SolveJob(const SolveJob&) = delete;
  SolveJob& operator=(const SolveJob&) = delete;

  // Moves the job on; false once it is done (then Verdict holds the whole answer).
  bool Step();
  bool Done() const { return done_; }
  // What the window shows while it runs ("solving: seed 3 of 10 (2 winnable so far)"),
  // then the summary.
  std::string Progress() const;
  const EditorVerdict& Verdict() const { return verdict_; }

 private:
  void Finish(std::optional<std::string> error = std::nullopt);

  std::filesystem::path contentDir_;
  LevelText level_;
  std::vector<uint64_t> order_;
  uint64_t budget_;
  size_t next_ = 0;  // the seed whose search runs (or comes next)
  std::optional<solver::BoardModel> model_;
  solver::Queue queue_;
  std::optional<solver::ModelPlay> play_;
  std::unique_ptr<solver::SteppedSolve> search_;
  std::unique_ptr<engine::BackgroundWorker> searcher_;
  std::atomic<bool> searching_{false}, cancel_{false};
  solver::SolveResult result_;
  EditorVerdict verdict_;
  bool done_ = false;
};

}  // namespace app
