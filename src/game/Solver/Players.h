#pragma once
// Plain players that need no person: one taps any boat that would sail, the other
// prefers a boat of the head passenger's colour when it can see one (a hidden boat
// shows no colour). Neither uses boosters; both play the model's rules.

#include <cstdint>

#include "Solver/ModelPlay.h"

namespace solver {

enum class PlayerKind : uint8_t { Random, Greedy };

// Plays one game to its end; true when the board was cleared.
bool PlayOnce(const ModelPlay& play, PlayerKind kind, uint64_t seed);

// Share of `games` games won, each with its own seed drawn from `seed`.
double WinRate(const ModelPlay& play, PlayerKind kind, int games, uint64_t seed);

}  // namespace solver
