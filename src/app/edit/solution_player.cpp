/*
 * Plays a list of boat taps as a state machine stepped once a frame. After the board settles, each
 * tap goes through WaitWay and Sailing; Clearing then waits for the empty board, and Done ends it,
 * with a fault if something went wrong.
 */
#include "app/edit/solution_player.h"

#include "app/sim/session.h"
#include "app/solve/replay.h"

namespace app {

void SolutionPlayer::Fail(std::string why) {
  fault_ = std::move(why);
  phase_ = Phase::Done;
}

bool SolutionPlayer::Step(LevelSession& board, double dt) {
  if (phase_ == Phase::Done) return false;
  if (board.GetTimeline().Count("out-of-space") > 0) {
    Fail("the game ran out of space after tap " + std::to_string(next_));
    return false;
  }
  waited_ += dt;
  auto next = [&](Phase phase) {
    phase_ = phase;
    waited_ = 0;
  };
  switch (phase_) {
    case Phase::Settle:
      if (board.Idle()) next(next_ < taps_.size() ? Phase::WaitWay : Phase::Clearing);
      break;
    case Phase::WaitWay:
      if (WouldSail(board, taps_[next_])) {
        board.TapBoat(taps_[next_]);
        ++next_;
        next(Phase::Sailing);
      }
      break;
    case Phase::Sailing:
      // Settled after the tap: the boat docked and the queue boarded what it could.
      if (board.Idle()) next(next_ < taps_.size() ? Phase::WaitWay : Phase::Clearing);
      break;
    case Phase::Clearing:
      if (board.Cleared()) next(Phase::Done);
      break;
    case Phase::Done:
      break;
  }
  // The time starts again with each phase, so the limit is per wait and not for the whole
  // solution. Checked after the switch, it spares a phase that has just moved on.
  if (phase_ != Phase::Done && waited_ > waitSeconds_) {
    if (phase_ == Phase::WaitWay)
      Fail(taps_[next_] + ": its way never opened (tap " + std::to_string(next_ + 1) + ")");
    else if (phase_ == Phase::Clearing)
      Fail("after the last tap the board was not cleared");
    else
      Fail("the board never settled after tap " + std::to_string(next_));
  }
  return phase_ != Phase::Done;
}

std::string SolutionPlayer::Progress() const {
  if (fault_) return "the solution did not play out: " + *fault_;
  if (phase_ == Phase::Done)
    return "solution played: " + std::to_string(taps_.size()) + " taps, board cleared";
  // While waiting for a way, the tap shown is the one to come; otherwise it is the last one made.
  const size_t shown = phase_ == Phase::WaitWay ? next_ + 1 : next_;
  if (shown == 0) return "playing the solution: the board settles";
  return "playing the solution: tap " + std::to_string(shown) + " of " +
         std::to_string(taps_.size()) + " (" + taps_[shown - 1] + ")";
}

}  // namespace app
