/*
 * Searches depth first for a sequence of taps that wins, remembering lost positions so that
 * different tap orders leading to the same position are explored once. Solve runs one search from
 * the start for the verdict and, on request, a separate one below each first tap.
 */
#include "Solver/Solver.h"

#include <algorithm>
#include <unordered_set>

namespace solver {

namespace {

class Search {
 public:
  Search(const ModelPlay& play, const SolveLimits& limits) : play_(play), limits_(limits) {}

  // True when `s` can be won; the taps from `s` are then in path_ (reversed).
  bool Wins(const State& s) {
    const Outcome outcome = play_.Judge(s);
    if (outcome == Outcome::Won) return true;
    // insert reports whether the state is new, so a dead end reached by several routes counts
    // once.
    if (outcome != Outcome::Playing) {
      if (lost_.insert(s).second) ++deadEnds_;
      return false;
    }
    if (lost_.count(s)) return false;
    // The state that breaks the limit is counted too: with maxStates 100 the search stops with
    // states at 101. A relaxed load is enough, as only the flag itself is read.
    if (++states_ > limits_.maxStates ||
        (limits_.cancel && limits_.cancel->load(std::memory_order_relaxed))) {
      outOfBudget_ = true;
      return false;
    }
    for (int boat : Ordered(s)) {
      if (Wins(play_.Tap(s, boat))) {
        // Taps are added while the recursion unwinds, last tap first, which is why Path reads them
        // backwards.
        path_.push_back(boat);
        return true;
      }
      // Must leave before the insert below: with taps left untried, this state has not been shown
      // to lose.
      if (outOfBudget_) return false;
    }
    lost_.insert(s);
    ++deadEnds_;
    return false;
  }

  std::vector<int> Path() const { return {path_.rbegin(), path_.rend()}; }
  void ClearPath() { path_.clear(); }
  uint64_t States() const { return states_; }
  uint64_t DeadEnds() const { return deadEnds_; }
  bool OutOfBudget() const { return outOfBudget_; }

 private:
  // Boats the queue needs soonest first: a tap of the head's colour boards at
  // once, and a board is mostly won by following the queue.
  std::vector<int> Ordered(const State& s) const {
    std::vector<int> taps = play_.Taps(s);
    const Queue& queue = play_.GetQueue();
    const BoardModel& model = play_.Model();
    // The queue's size stands for "not needed any more". For queue 0, 1, 0 with one boarded, group
    // 1 gets 1, group 0 gets 2 and any other group 3, so boats of group 1 are tried first.
    std::vector<size_t> need(model.groupNames.size(), queue.size());
    for (size_t i = s.boarded; i < queue.size(); ++i)
      if (need[queue[i]] == queue.size()) need[queue[i]] = i;
    // A stable sort keeps boats of equal need in id order, so the search order is repeatable.
    std::stable_sort(taps.begin(), taps.end(), [&](int a, int b) {
      return need[static_cast<size_t>(model.boats[static_cast<size_t>(a)].group)] <
             need[static_cast<size_t>(model.boats[static_cast<size_t>(b)].group)];
    });
    return taps;
  }

  const ModelPlay& play_;
  const SolveLimits& limits_;
  std::unordered_set<State, StateHash> lost_;
  std::vector<int> path_;
  uint64_t states_ = 0;
  uint64_t deadEnds_ = 0;
  bool outOfBudget_ = false;
};

}  // namespace

SolveResult Solve(const ModelPlay& play, const SolveLimits& limits, bool countWinningFirstMoves) {
  SolveResult result;
  const State start = play.Start();
  result.firstMoves = static_cast<int>(play.Taps(start).size());
  Search search(play, limits);
  const bool wins = search.Wins(start);
  result.states = search.States();
  result.deadEnds = search.DeadEnds();
  if (wins) {
    result.verdict = SolveResult::Verdict::Winnable;
    result.taps = search.Path();
  } else {
    result.verdict =
        search.OutOfBudget() ? SolveResult::Verdict::OutOfBudget : SolveResult::Verdict::Unwinnable;
  }
  if (countWinningFirstMoves && result.verdict != SolveResult::Verdict::OutOfBudget) {
    int winning = 0;
    bool complete = true;
    for (int boat : play.Taps(start)) {
      // Each first tap gets an empty memory and the full state limit of its own, so the whole
      // count can cost many times the first search.
      Search below(play, limits);
      if (below.Wins(play.Tap(start, boat))) ++winning;
      complete = complete && !below.OutOfBudget();
      result.states += below.States();
    }
    // One unfinished search makes the count unreliable, so no partial number is given.
    result.winningFirstMoves = complete ? winning : -1;
  }
  return result;
}

}  // namespace solver
