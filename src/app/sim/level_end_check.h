#pragma once
// A rule of every level of a game run, checked from outside the game: a level ends
// once. It sends one end-of-level report ("LEVEL_LENGTH") and one of "level
// completed" or "level failed", in agreement, and once won or lost it stays so;
// after its end no revive, no extra dock opened and no boat lifted to the VIP dock;
// and no boat is lifted without a VIP press in that same level. A level left by a
// retry before its end sends no report.

#include <string>
#include <vector>

#include "engine/object.h"

namespace sdk {
struct AnalyticsEvent;
}

namespace app {

class GameSession;

class LevelEndCheck {
 public:
  explicit LevelEndCheck(GameSession& session);
  ~LevelEndCheck();
  LevelEndCheck(const LevelEndCheck&) = delete;
  LevelEndCheck& operator=(const LevelEndCheck&) = delete;

  // After each frame: the rules broken since the last call, each once, in words.
  std::vector<std::string> AfterFrame();
  // The run is over: the level in play has ended too, as the ones before it.
  std::vector<std::string> Close();

 private:
  struct Level {
    int reports = 0;       // "LEVEL_LENGTH"
    std::string reported;  // its status
    int completed = 0, failed = 0, retried = 0;
    int vipPresses = 0;
    std::string end;  // "won" or "lost" once the controller has said so
  };
  void OnEvent(const sdk::AnalyticsEvent& event);
  void Watch(int index);
  void Fault(std::string text);
  Level& Now();
  bool Ended() const;
  void CloseLevel(int index);

  GameSession& session_;
  std::vector<Level> levels_;  // by the run's level index, from 1
  int watched_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace app
