/*
 * Finds out for which queue seeds a level can be won, one seed after another, while the caller's
 * frames go on. Each Step either waits, takes in a finished search or sets up the next seed on the
 * calling thread; the search itself runs in slices on a background worker. The flag searching_
 * hands the shared result over: while it is set, the search and its result belong to the worker.
 */
#include "app/edit/solve_job.h"

#include <algorithm>

#include "Level/Content/ContentNode.h"
#include "Solver/ModelPlay.h"
#include "Solver/ReadBoardModel.h"
#include "app/sim/session.h"

namespace app {

namespace {

// States a step of the search expands: well under a millisecond, so that where the
// frames run the search it takes only their idle time.
constexpr uint64_t kSolveStatesPerStep = 512;

// "1-3 5 7-9"
std::string Seeds(const std::vector<uint64_t>& seeds) {
  // Sorted first, because the preferred seed may stand out of order and would break up a run.
  std::vector<uint64_t> sorted = seeds;
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
    if (!out.empty()) out += " ";
    out += std::to_string(sorted[i]);
    if (j > i) out += "-" + std::to_string(sorted[j]);
    i = j + 1;
  }
  return out;
}

}  // namespace

std::string EditorVerdict::Summary() const {
  if (error) return "cannot solve: " + *error;
  std::string out = "winnable for " + std::to_string(winnable.size()) + " of " +
                    std::to_string(seeds.size()) + " seeds";
  if (!winnable.empty()) out += " (" + Seeds(winnable) + ")";
  if (!outOfBudget.empty())
    out +=
        "; " + std::to_string(outOfBudget.size()) + " out of budget (" + Seeds(outOfBudget) + ")";
  // This is the first seed won in the order tried, and the tap count is for that seed alone.
  if (seed)
    out += "; shortest solution " + std::to_string(taps.size()) + " taps (seed " +
           std::to_string(*seed) + ")";
  return out;
}

SolveJob::SolveJob(std::filesystem::path contentDir, LevelText level, int seeds, uint64_t preferred,
                   uint64_t budget)
    : contentDir_(std::move(contentDir)), level_(std::move(level)), budget_(budget) {
  const uint64_t last = static_cast<uint64_t>(std::max(seeds, 1));
  // Preferred seed 7 of 10 gives the order 7, 1 to 6, 8 to 10; one out of range, such as 42,
  // leaves plain 1 to 10. A count below 1 is taken as 1.
  if (preferred >= 1 && preferred <= last) order_.push_back(preferred);
  for (uint64_t s = 1; s <= last; ++s)
    if (s != preferred) order_.push_back(s);
  verdict_.seeds = order_;
}

SolveJob::~SolveJob() {
  // Cancelling comes first so that a search in progress can end early; the worker uses this
  // object's members, so it is stopped before they go.
  cancel_ = true;
  if (searcher_) searcher_->Stop();
}

void SolveJob::Finish(std::optional<std::string> error) {
  verdict_.error = std::move(error);
  done_ = true;
}

bool SolveJob::Step() {
  if (done_) return false;
  if (searching_) return true;
  if (searcher_) {
    // The search of seed next_ has ended.
    searcher_->Stop();
    // The worker goes before the search it refers to.
    searcher_.reset();
    search_.reset();
    const uint64_t seed = order_[next_];
    switch (result_.verdict) {
      case solver::SolveResult::Verdict::Winnable:
        verdict_.winnable.push_back(seed);
        if (!verdict_.seed) {
          verdict_.seed = seed;
          for (int id : result_.taps)
            verdict_.taps.push_back(model_->boats[static_cast<size_t>(id)].name);
        }
        break;
      case solver::SolveResult::Verdict::Unwinnable:
        verdict_.unwinnable.push_back(seed);
        break;
      case solver::SolveResult::Verdict::OutOfBudget:
        verdict_.outOfBudget.push_back(seed);
        break;
    }
    if (++next_ == order_.size()) {
      Finish();
      return false;
    }
  }
  // Set-up of the next seed, here: it builds a scene, which only this thread may do.
  const uint64_t seed = order_[next_];
  try {
    LevelSession session(contentDir_, seed);
    if (const auto& errors = session.Load(level_); !errors.empty()) {
      Finish(errors.front());
      return false;
    }
    // The board is read once and serves all seeds; only the queue is read per seed. So the first
    // seed takes two set-up calls, as next_ does not move here.
    if (!model_) {
      auto model = solver::ReadBoardModel(session.World(), session.Scene());
      if (auto* e = std::get_if<std::string>(&model)) {
        Finish(*e);
        return false;
      }
      model_ = std::move(std::get<solver::BoardModel>(model));
      // The model's reading plays the scene on: the queue comes from a fresh one.
      return true;
    }
    auto queue = solver::ReadQueue(session.Scene(), *model_);
    if (auto* e = std::get_if<std::string>(&queue)) {
      Finish("seed " + std::to_string(seed) + ": " + *e);
      return false;
    }
    queue_ = std::move(std::get<solver::Queue>(queue));
  } catch (const ContentError& e) {
    Finish(e.what());
    return false;
  }
  play_.emplace(*model_, queue_);
  solver::SolveLimits limits;
  // The budget holds for each seed, not for the whole job.
  limits.maxStates = budget_;
  limits.cancel = &cancel_;
  search_ = std::make_unique<solver::SteppedSolve>(*play_, limits);
  // Set before the worker starts: a search that ended at once would otherwise clear the flag
  // first, and Step would wait for ever.
  searching_ = true;
  searcher_ = engine::Background().StartWorker([this] {
    if (!search_->Advance(kSolveStatesPerStep)) return engine::NextStep::Now();
    // The result is stored before the flag is cleared, since Step reads it as soon as the flag is
    // down.
    result_ = search_->Result();
    searching_ = false;
    return engine::NextStep::WhenWoken();
  });
  return true;
}

std::string SolveJob::Progress() const {
  if (done_) return verdict_.Summary();
  return "solving: seed " + std::to_string(std::min(next_ + 1, order_.size())) + " of " +
         std::to_string(order_.size()) + " (" + std::to_string(verdict_.winnable.size()) +
         " winnable so far)";
}

}  // namespace app
