/*
 * Works out the rules of play on copies of State, so a caller can branch from one position without
 * undoing anything. Judge comes first; while it answers Playing, Taps lists the boats to choose
 * from and Tap returns the state that follows, with boarding already done. Whether a boat may go
 * rests on the ways cast beforehand: Clear walks their obstacles and Present tests each against
 * the boats sent so far. The model and queue are held by reference and must outlive the object.
 */
#include "Solver/ModelPlay.h"

#include <functional>

namespace solver {

size_t StateHash::operator()(const State& s) const {
  size_t h = std::hash<std::bitset<kMaxBoats>>{}(s.sent);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(s.boarded);
  // Adding 1 turns an empty dock's -1 into 0, and left stays below 256, so each pair gives its own
  // number: boat 2 with 3 seats left is 3 * 256 + 3 = 771.
  for (const DockState& d : s.docks) mix(static_cast<size_t>(d.boat + 1) * 256 + d.left);
  return h;
}

ModelPlay::ModelPlay(const BoardModel& model, const Queue& queue) : model_(model), queue_(queue) {}

State ModelPlay::Start() const {
  return State{};
}

// With a basement list of 4, 7, 9 and boat 4 sent, 7 is on the water and 9 still waits.
bool ModelPlay::OnWater(const State& s, int boat) const {
  if (s.sent[static_cast<size_t>(boat)]) return false;
  const ModelBoat& b = model_.boats[static_cast<size_t>(boat)];
  if (b.holder != Holder::Basement) return true;
  // A basement puts out its next boat as soon as the one outside sets off.
  for (int id : model_.basements[static_cast<size_t>(b.holderIndex)])
    if (!s.sent[static_cast<size_t>(id)]) return id == boat;
  return false;
}

bool ModelPlay::Present(const State& s, const Obstacle& o) const {
  switch (o.kind) {
    case Obstacle::Kind::Boat:
      return !s.sent[static_cast<size_t>(o.index)];
    case Obstacle::Kind::BasementOut:
      // The obstacle stays until the basement's last boat is sent, since another takes the place
      // of each one that leaves.
      for (int id : model_.basements[static_cast<size_t>(o.index)])
        if (!s.sent[static_cast<size_t>(id)]) return true;
      return false;
    case Obstacle::Kind::RailCrossing:
      // Its boats ride by with gaps between them, and leave the line at its end:
      // a way across it opens by waiting.
      return false;
  }
  return false;
}

bool ModelPlay::Clear(const State& s, const WayAhead& way) const {
  // A way whose cast met nothing but boats stays shut, whatever has been sent.
  if (!way.endsClear) return false;
  for (const Obstacle& o : way.obstacles)
    if (Present(s, o)) return false;
  return true;
}

bool ModelPlay::CanTap(const State& s, int boat) const {
  if (!OnWater(s, boat)) return false;
  const ModelBoat& b = model_.boats[static_cast<size_t>(boat)];
  if (b.holder == Holder::Rail) {
    for (const WayAhead& way : b.railWays)
      if (Clear(s, way)) return true;
    return false;
  }
  return Clear(s, b.way);
}

std::vector<int> ModelPlay::Taps(const State& s) const {
  std::vector<int> taps;
  bool freeDock = false;
  for (int d = 0; d < model_.docks; ++d)
    freeDock = freeDock || s.docks[static_cast<size_t>(d)].boat < 0;
  if (!freeDock) return taps;
  for (int id = 0; id < static_cast<int>(model_.boats.size()); ++id)
    if (CanTap(s, id)) taps.push_back(id);
  return taps;
}

// The boat must come from Taps for this same state: with no free dock the loop would place it
// nowhere, yet it would still be marked sent.
State ModelPlay::Tap(const State& s, int boat) const {
  State next = s;
  for (int d = 0; d < model_.docks; ++d) {
    DockState& dock = next.docks[static_cast<size_t>(d)];
    if (dock.boat >= 0) continue;
    dock.boat = static_cast<int16_t>(boat);
    dock.left = static_cast<uint8_t>(model_.boats[static_cast<size_t>(boat)].seats);
    break;
  }
  next.sent[static_cast<size_t>(boat)] = true;
  Board(next);
  return next;
}

// Each round takes one passenger off the queue, until the head finds no seat. With an untouched
// boat in dock 0 and a part-filled one of the same group in dock 1, the head goes to dock 1.
void ModelPlay::Board(State& s) const {
  while (s.boarded < queue_.size()) {
    const int group = queue_[s.boarded];
    auto takes = [&](const DockState& d) {
      return d.boat >= 0 && d.left > 0 && model_.boats[static_cast<size_t>(d.boat)].group == group;
    };
    DockState* to = nullptr;
    // A boat already boarding comes first, then the first dock in list order.
    for (int d = 0; d < model_.docks && !to; ++d) {
      DockState& dock = s.docks[static_cast<size_t>(d)];
      if (takes(dock) && dock.left < model_.boats[static_cast<size_t>(dock.boat)].seats) to = &dock;
    }
    for (int d = 0; d < model_.docks && !to; ++d)
      if (takes(s.docks[static_cast<size_t>(d)])) to = &s.docks[static_cast<size_t>(d)];
    if (!to) return;
    ++s.boarded;
    // Resetting the whole dock, not just its seat count, lets equal positions compare and hash as
    // equal.
    if (--to->left == 0) *to = DockState{};
  }
}

int ModelPlay::HeadGroup(const State& s) const {
  return s.boarded < queue_.size() ? queue_[s.boarded] : -1;
}

bool ModelPlay::Revealed(const State& s, int boat) const {
  const ModelBoat& b = model_.boats[static_cast<size_t>(boat)];
  return !b.hidden || Clear(s, b.revealWay);
}

Outcome ModelPlay::Judge(const State& s) const {
  bool allSent = true;
  for (size_t id = 0; id < model_.boats.size(); ++id) allSent = allSent && s.sent[id];
  if (allSent && s.boarded == queue_.size()) return Outcome::Won;
  // Full docks lose only while passengers wait: boarding has already run, so no docked boat can
  // take the head and no dock will come free.
  if (s.boarded < queue_.size()) {
    bool full = true;
    for (int d = 0; d < model_.docks; ++d) full = full && s.docks[static_cast<size_t>(d)].boat >= 0;
    if (full) return Outcome::OutOfSpace;
  }
  if (Taps(s).empty()) return Outcome::NoMove;
  return Outcome::Playing;
}

}  // namespace solver
