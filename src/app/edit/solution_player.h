#pragma once
// Plays a solver's answer on a board as a player would: waits for the board to settle,
// taps each boat in turn once its way is clear, and lets the game sail, dock and board
// it in between. Stepped once a frame by whoever runs the frames (the editor's window,
// or a test at a fixed step).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace app {

class LevelSession;

class SolutionPlayer {
 public:
  // `waitSeconds`: game time a tap may wait for the board to settle or a way to open.
  SolutionPlayer(std::vector<std::string> taps, double waitSeconds)
      : taps_(std::move(taps)), waitSeconds_(waitSeconds) {}

  // Before each frame of `dt` seconds; false once the answer is played out (or failed).
  bool Step(LevelSession& board, double dt);
  bool Done() const { return phase_ == Phase::Done; }
  size_t Tapped() const { return next_; }
  // Why the answer could not be played (a way that never opened, the docks full).
  const std::optional<std::string>& Fault() const { return fault_; }
  // "playing the solution: tap 3 of 6 (Boat_6_Seat_2)", then how it ended.
  std::string Progress() const;

 private:
  enum class Phase { Settle, WaitWay, Sailing, Clearing, Done };
  void Fail(std::string why);

  std::vector<std::string> taps_;
  double waitSeconds_;
  Phase phase_ = Phase::Settle;
  size_t next_ = 0;
  double waited_ = 0;
  std::optional<std::string> fault_;
};

}  // namespace app
