#pragma once
// The player of one try at a level in a campaign: it plays the way a person who
// wants to win would, through the game's own taps and buttons. It waits for the
// board to settle, asks the solver for a winning order of taps on the queue the
// game drew and plays it; where the solver finds none (or the game and the plan
// part ways) it plays greedily, using the boosters when stuck. A revive
// offer is taken (and given up when its ads do not pay), a won level continued, a
// lost one retried.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Solver/BoardModel.h"

struct LevelScene;
namespace sdk::ads {
class DesktopAdNetwork;
}

namespace app {

class GameSession;

struct LevelPlayerLimits {
  uint64_t solverStates = 400'000;
  int maxShuffles = 2;
  int maxSorts = 2;
  int maxVips = 1;
  double patience = 5.0;     // greedy: seconds with nothing good to tap before any clear boat
  double planWait = 30.0;    // seconds a planned boat may take to get a clear way
  double settleWait = 60.0;  // seconds the board may take to settle after a tap
};

class LevelPlayer {
 public:
  // `model`: the board of the level in play, read from the same file; none plays greedily.
  LevelPlayer(uint64_t seed, const solver::BoardModel* model, const LevelPlayerLimits& limits);

  // Called before every frame with the run's clock.
  void Act(GameSession& session, double now);

  // What the try came to.
  bool Won() const { return won_; }
  bool Lost() const { return lost_; }
  bool Solved() const { return solved_; }    // the solver's plan was found and followed to the end
  bool Planned() const { return planned_; }  // a plan was found at all
  int Taps() const { return taps_; }
  int Shuffles() const { return shuffles_; }
  int Sorts() const { return sorts_; }
  int Vips() const { return vips_; }
  int Revives() const { return revives_; }

 private:
  enum class Phase { Settling, Planning, Plan, Greedy, Done };
  uint64_t Next();
  double Uniform(double low, double high);
  bool Popups(GameSession& session, double now);
  void MakePlan(GameSession& session, double now);
  void FollowPlan(GameSession& session, double now);
  void PlayGreedy(GameSession& session, double now);
  bool PressShuffle(GameSession& session, double now);
  bool UseBooster(GameSession& session, const LevelScene& board, double now);

  uint64_t state_;
  const solver::BoardModel* model_;
  sdk::ads::DesktopAdNetwork* network_ = nullptr;  // the session's, found on the first act
  LevelPlayerLimits limits_;
  Phase phase_ = Phase::Settling;
  double since_ = 0;      // when the phase's current wait began
  double nextThink_ = 0;  // a player's pace: no action before this
  double lastTap_ = 0;
  bool waitingSettle_ = false;
  std::optional<double> popupSeen_;
  std::optional<double> watched_;  // when "watch" was last pressed on the offer shown
  bool adSeen_ = false;            // an ad has shown since that press
  int unpaidWatches_ = 0;          // watches of the offer shown that did not pay
  std::string pressedButton_;
  std::vector<std::string> plan_;
  std::string vipBoat_;  // chosen for the VIP dock, tapped once the selection mode is on
  size_t next_ = 0;
  bool won_ = false, lost_ = false, solved_ = false, planned_ = false;
  int taps_ = 0, shuffles_ = 0, sorts_ = 0, vips_ = 0, revives_ = 0, plansTried_ = 0;
};

// A board's queue as the model's group indices, matched by the groups' names, so a
// model read from another scene of the same file fits. None when a colour is unknown.
std::optional<solver::Queue> QueueFor(const LevelScene& scene, const solver::BoardModel& model);

}  // namespace app
