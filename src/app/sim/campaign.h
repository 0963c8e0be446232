#pragma once
// A whole campaign played through the game's own flow: from the store the run
// starts with (a fresh one: the tutorial) level after level, each through the
// start-up or reload, the level scene, its popups and the buttons a player
// presses, until the stored level reaches a goal. Every level is played by a
// player that means to win it (campaign_player.h) at a frame rate chosen per
// try, and the board's rules are checked after every frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Solver/BoardModel.h"
#include "app/sim/campaign_player.h"

namespace app {

class GameSession;

// A frame rate in Hz; kIrregular: every frame its own step, drawn between
// 1/240 and 1/20 of a second.
inline constexpr int kIrregular = 0;
std::string RateName(int rate);

// Frame steps at a rate; the irregular ones from the seed.
class FrameSteps {
 public:
  explicit FrameSteps(uint64_t seed) : state_(seed ^ 0xD1B54A32D192ED03ull) {}
  double Next(int rate);

 private:
  uint64_t state_;
};

struct CampaignSpec {
  int toLevel = 68;                                         // done once the stored level is this
  std::vector<int> rates = {30, 60, 120, 144, kIrregular};  // taken in turn, level by level
  int maxTries =
      8;  // beyond the greedy tries             // a level not won in this many tries is a fault
  double maxTrySeconds = 1200;  // of the run's clock, per try
  uint64_t seed = 1;
  // The first tries at each level played greedily (boosters and revives as needed),
  // the solver asked only from the next one on.
  int greedyTries = 0;
  LevelPlayerLimits limits;
};

struct CampaignLevel {
  int stored = 0;                  // the stored level it was played at
  int current = 0;                 // the level built (_currentLevel)
  std::string file;                // the level file, empty for the tutorial map
  std::vector<std::string> rates;  // one per try
  int tries = 0;
  bool won = false;
  std::string wonBy;  // "solver" (its plan to the end) or "greedy"
  int taps = 0, shuffles = 0, sorts = 0, vips = 0, revives = 0;
  double seconds = 0;  // the run's clock over all tries
};

struct CampaignResult {
  std::vector<CampaignLevel> levels;
  int won = 0;
  int retries = 0;
  int frames = 0;
  std::vector<std::string> faults;  // the first fault of every try that had one, and why it ended
  bool reached = false;             // the stored level reached the goal
  nlohmann::json faultBoard;        // the board as the first fault found it
};

// The solver's board of every level file a campaign from stored level `fromLevel` to
// `toLevel` can build (the tutorial map's under ""). Read before the run's session
// exists: each is read from a world of its own, and the game's one-instance services
// must never see a second world beside a run's. Throws ContentError when the content
// cannot be read; a level whose board cannot be read has no model (it is played
// without a plan).
class CampaignModels {
 public:
  static CampaignModels Read(const std::filesystem::path& contentDir, int fromLevel, int toLevel);
  const solver::BoardModel* For(const std::string& file) const;

 private:
  std::map<std::string, std::optional<solver::BoardModel>> models_;
};

// Plays on a session that has not started yet.
CampaignResult PlayCampaign(GameSession& session, const CampaignModels& models,
                            const CampaignSpec& spec);

nlohmann::json CampaignReport(const CampaignResult& result, const CampaignSpec& spec);

}  // namespace app
