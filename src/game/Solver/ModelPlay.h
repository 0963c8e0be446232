#pragma once
// The board's rules on the model, between taps: a tap sends a boat whose way is
// clear to the first free ordinary dock, and the queue then boards whatever it can
// (a boat already boarding first, else the first dock of the head's colour), full
// boats leaving their docks. The game plays the same steps with motion between.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Solver/BoardModel.h"

namespace solver {

struct DockState {
  int16_t boat = -1;  // -1: empty
  uint8_t left = 0;   // seats still free on it
  bool operator==(const DockState&) const = default;
};

struct State {
  std::bitset<kMaxBoats> sent;
  uint16_t boarded = 0;  // passengers who have left the queue
  std::array<DockState, kMaxDocks> docks{};
  bool operator==(const State&) const = default;
};

struct StateHash {
  size_t operator()(const State& s) const;
};

enum class Outcome : uint8_t { Playing, Won, OutOfSpace, NoMove };

class ModelPlay {
 public:
  ModelPlay(const BoardModel& model, const Queue& queue);

  // The state after set-up: the queue has boarded nothing (no boat is docked).
  State Start() const;
  // Boats a tap would send now, in id order. Empty when no ordinary dock is free.
  std::vector<int> Taps(const State& s) const;
  bool CanTap(const State& s, int boat) const;
  // The state once the tapped boat has docked and the queue has boarded all it can.
  State Tap(const State& s, int boat) const;
  Outcome Judge(const State& s) const;

  // The boat on the water (not sent, not waiting inside a basement).
  bool OnWater(const State& s, int boat) const;
  // A hidden boat shows its colour (never hidden, or its wider way is clear).
  bool Revealed(const State& s, int boat) const;
  // The group of the head passenger, or -1 when the queue is empty.
  int HeadGroup(const State& s) const;

  const BoardModel& Model() const { return model_; }
  const Queue& GetQueue() const { return queue_; }

 private:
  bool Present(const State& s, const Obstacle& o) const;
  bool Clear(const State& s, const WayAhead& way) const;
  void Board(State& s) const;

  const BoardModel& model_;
  const Queue& queue_;
};

}  // namespace solver
