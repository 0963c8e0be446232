#pragma once
// Decides whether a board can be cleared without boosters, and finds a tap
// sequence that clears it. Every tap of a winning sequence sends a boat away and
// each boat leaves once, so every solution is as short as any: one tap per boat.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Solver/ModelPlay.h"

namespace solver {

struct SolveLimits {
  uint64_t maxStates = 2'000'000;  // states expanded before the search gives up
  // Set from another thread, the search gives up at its next state (out of budget): an
  // editor stops a search whose level has changed under it.
  const std::atomic<bool>* cancel = nullptr;
};

struct SolveResult {
  enum class Verdict : uint8_t { Winnable, Unwinnable, OutOfBudget };
  Verdict verdict = Verdict::Unwinnable;
  std::vector<int> taps;       // boat ids, in order, when winnable
  uint64_t states = 0;         // states expanded
  uint64_t deadEnds = 0;       // distinct states found to lose whatever follows
  int firstMoves = 0;          // taps open at the start
  int winningFirstMoves = -1;  // of those, how many still win (-1: not counted)
};

// `countWinningFirstMoves` searches below every first tap as well (costs more).
SolveResult Solve(const ModelPlay& play, const SolveLimits& limits = {},
                  bool countWinningFirstMoves = false);

class Search;

// The same search in pieces, for a caller that must not wait for all of it: each
// Advance expands at most `states` more states and says whether the search has ended;
// Result() then holds what Solve gives (without the winning first moves). `play` must
// outlive it.
class SteppedSolve {
 public:
  SteppedSolve(const ModelPlay& play, const SolveLimits& limits);
  ~SteppedSolve();
  SteppedSolve(const SteppedSolve&) = delete;
  SteppedSolve& operator=(const SteppedSolve&) = delete;

  bool Advance(uint64_t states);
  const SolveResult& Result() const { return result_; }

 private:
  std::unique_ptr<Search> search_;
  int firstMoves_ = 0;
  SolveResult result_;
};

}  // namespace solver
