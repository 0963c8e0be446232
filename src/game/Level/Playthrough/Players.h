#pragma once
// The seeded players of a headless playthrough. Each thinks at its own pace and
// taps as a user in the window would (a tap calls the boat's move, as the tap
// input does); now and then it uses the shuffle booster. Their draws come from a
// generator of their own, so the game's random source sees the same calls as in
// a run without a player.

#include <cstdint>

#include "Level/Playthrough/Playthrough.h"

class BoatConfiguration;
struct LevelScene;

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
