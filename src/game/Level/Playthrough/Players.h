#pragma once
// The seeded players of a headless playthrough. Each thinks at its own pace and
// taps as a user in the window would (a tap calls the boat's move, as the tap
// input does); now and then it uses the shuffle booster. Their draws come from a
// generator of their own, so the game's random source sees the same calls as in
// a run without a player.

#include <cstdint>
#include <vector>

#include "Level/Playthrough/Playthrough.h"

class BoatConfiguration;
class TargetColorSO;
struct LevelScene;

// What a player sees of the board. On the water, above the board's surface, and
// not already on its way.
bool Tappable(const LevelScene& scene, BoatConfiguration* boat);
// The boat's cast ahead meets an edge of the board, not another boat.
bool WayOut(BoatConfiguration* boat);
// Ordinary docks with no boat.
int FreeDocks(const LevelScene& scene);
// The colours the queue needs, in the order it needs them: from the head back,
// seats already on their way (boats sailing or docked) cover passengers, and
// each passenger left over asks for a boat of its colour.
std::vector<const TargetColorSO*> NeededColours(const LevelScene& scene);

class BoardPlayer {
 public:
  BoardPlayer(Player kind, uint64_t seed, int maxShuffles);

  // Called before every frame with the game time.
  void Act(LevelScene& scene, double now);

  int Taps() const { return taps_; }
  int Shuffles() const { return shuffles_; }

 private:
  uint64_t Next();
  double Uniform(double low, double high);
  BoatConfiguration* ChooseRandom(LevelScene& scene);
  BoatConfiguration* ChooseGreedy(LevelScene& scene, double now);
  void Shuffle(LevelScene& scene);

  Player kind_;
  uint64_t state_;
  int maxShuffles_;
  double nextThink_ = 0;
  double lastTap_ = 0;
  int taps_ = 0;
  int shuffles_ = 0;
};
