/*
 * Plays whole games by seeded random choice to estimate how often a simple player wins. PlayOnce
 * repeats Judge, Taps and Tap, and must end because each tap sends one more boat.
 */
#include "Solver/Players.h"

#include <random>
#include <vector>

namespace solver {

bool PlayOnce(const ModelPlay& play, PlayerKind kind, uint64_t seed) {
  std::mt19937_64 random(seed);
  State s = play.Start();
  for (;;) {
    const Outcome outcome = play.Judge(s);
    if (outcome != Outcome::Playing) return outcome == Outcome::Won;
    std::vector<int> taps = play.Taps(s);
    if (kind == PlayerKind::Greedy) {
      std::vector<int> matching;
      const int head = play.HeadGroup(s);
      for (int boat : taps)
        if (play.Revealed(s, boat) && play.Model().boats[static_cast<size_t>(boat)].group == head)
          matching.push_back(boat);
      // Without a visible match the full list stands, so the player still moves.
      if (!matching.empty()) taps.swap(matching);
    }
    // Judge has ruled out an empty list, so size() - 1 cannot wrap around.
    std::uniform_int_distribution<size_t> pick(0, taps.size() - 1);
    s = play.Tap(s, taps[pick(random)]);
  }
}

double WinRate(const ModelPlay& play, PlayerKind kind, int games, uint64_t seed) {
  if (games <= 0) return 0.0;
  std::mt19937_64 seeds(seed);
  int won = 0;
  for (int g = 0; g < games; ++g) won += PlayOnce(play, kind, seeds());
  return static_cast<double>(won) / games;
}

}  // namespace solver
