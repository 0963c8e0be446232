#include "Solver/Solver.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>

namespace solver {

// Depth first, boats the queue needs soonest first, each lost state remembered. The
// search keeps its own stack, so it can stop after any state and go on later.
class Search {
 public:
  Search(const ModelPlay& play, const SolveLimits& limits) : play_(play), limits_(limits) {}

  // Starts the search from `s`.
  void Begin(const State& s) {
    const Entry entry = Enter(s);
    if (entry != Entry::Open) Settle(entry == Entry::Wins);
  }
  // Expands at most `budget` more states (at least one); true once the search has ended.
  bool Advance(uint64_t budget) {
    while (!answer_) {
      Frame& top = stack_.back();
      if (childWon_) {
        const bool won = *childWon_;
        childWon_.reset();
        if (won) {
          path_.push_back(top.taps[top.next - 1]);
          Pop(true);
          continue;
        }
        if (outOfBudget_) {
          Pop(false);
          continue;
        }
      }
      if (top.next == top.taps.size()) {
        lost_.insert(top.state);
        ++deadEnds_;
        Pop(false);
        continue;
      }
      const int boat = top.taps[top.next++];
      const Entry entry = Enter(play_.Tap(top.state, boat));  // may move the stack
      if (entry != Entry::Open)
        childWon_ = entry == Entry::Wins;
      else if (--budget == 0)
        return false;
    }
    return true;
  }
  // True when the start can be won; the taps from it are then in Path().
  bool Wins(const State& s) {
    Begin(s);
    while (!Advance(UINT64_MAX)) {
    }
    return *answer_;
  }

  bool Won() const { return answer_.value_or(false); }
  std::vector<int> Path() const { return {path_.rbegin(), path_.rend()}; }
  uint64_t States() const { return states_; }
  uint64_t DeadEnds() const { return deadEnds_; }
  bool OutOfBudget() const { return outOfBudget_; }

 private:
  enum class Entry { Wins, Loses, Open };
  struct Frame {
    State state;
    std::vector<int> taps;
    size_t next = 0;
  };

  // What `s` is before its taps are tried; Open pushes it to have them tried.
  Entry Enter(const State& s) {
    const Outcome outcome = play_.Judge(s);
    if (outcome == Outcome::Won) return Entry::Wins;
    if (outcome != Outcome::Playing) {
      if (lost_.insert(s).second) ++deadEnds_;
      return Entry::Loses;
    }
    if (lost_.count(s)) return Entry::Loses;
    if (++states_ > limits_.maxStates ||
        (limits_.cancel && limits_.cancel->load(std::memory_order_relaxed))) {
      outOfBudget_ = true;
      return Entry::Loses;
    }
    stack_.push_back({s, Ordered(s), 0});
    return Entry::Open;
  }
  void Pop(bool won) {
    stack_.pop_back();
    if (stack_.empty())
      Settle(won);
    else
      childWon_ = won;
  }
  void Settle(bool won) { answer_ = won; }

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
  const SolveLimits limits_;
  std::unordered_set<State, StateHash> lost_;
  std::vector<Frame> stack_;
  std::optional<bool> childWon_;  // the answer of the top frame's last tap
  std::optional<bool> answer_;    // the start's, once the search has ended
  std::vector<int> path_;
  uint64_t states_ = 0;
  uint64_t deadEnds_ = 0;
  bool outOfBudget_ = false;
};

namespace {

SolveResult ResultOfSearch(const Search& search) {
  SolveResult result;
  result.states = search.States();
  result.deadEnds = search.DeadEnds();
  if (search.Won()) {
    result.verdict = SolveResult::Verdict::Winnable;
    result.taps = search.Path();
  } else {
    result.verdict =
        search.OutOfBudget() ? SolveResult::Verdict::OutOfBudget : SolveResult::Verdict::Unwinnable;
  }
  return result;
}

}  // namespace

SolveResult Solve(const ModelPlay& play, const SolveLimits& limits, bool countWinningFirstMoves) {
  const State start = play.Start();
  Search search(play, limits);
  search.Wins(start);
  SolveResult result = ResultOfSearch(search);
  result.firstMoves = static_cast<int>(play.Taps(start).size());
  if (countWinningFirstMoves && result.verdict != SolveResult::Verdict::OutOfBudget) {
    int winning = 0;
    bool complete = true;
    for (int boat : play.Taps(start)) {
      Search below(play, limits);
      if (below.Wins(play.Tap(start, boat))) ++winning;
      complete = complete && !below.OutOfBudget();
      result.states += below.States();
    }
    result.winningFirstMoves = complete ? winning : -1;
  }
  return result;
}

SteppedSolve::SteppedSolve(const ModelPlay& play, const SolveLimits& limits)
    : search_(std::make_unique<Search>(play, limits)) {
  const State start = play.Start();
  firstMoves_ = static_cast<int>(play.Taps(start).size());
  search_->Begin(start);
}

SteppedSolve::~SteppedSolve() = default;

bool SteppedSolve::Advance(uint64_t states) {
  if (!search_->Advance(states)) return false;
  result_ = ResultOfSearch(*search_);
  result_.firstMoves = firstMoves_;
  return true;
}

}  // namespace solver
