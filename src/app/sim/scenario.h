#pragma once
// A sim scenario: which level (or the stored progress), which seed, the frame step, timed actions
// and when to stop. What each key, action and stop condition means is listed once, in
// scenario_keys.cpp.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace app {

struct ScenarioActionKind;

struct ScenarioAction {
  // Seconds of the run's clock (frames times the frame step), from the run's start,
  // or from the start of level `level` of the run (1 = the first level played).
  double at = 0;
  // Or the frames run before it (a recording's actions): due once that many have run.
  std::optional<int64_t> frame;
  std::optional<int> level;
  const ScenarioActionKind* kind = nullptr;
  nlohmann::json value;  // the action's argument, checked by its kind
  std::string where;     // "actions[N]", for messages
};

struct Scenario {
  enum class Until { Seconds, Idle, Stuck, Cleared, Frames, LevelEnd, Levels, StoredLevel };
  enum class Rewarded { Rewarded, NotRewarded, NotReady };
  std::optional<std::filesystem::path> levelFile;  // none: the stored progress decides
  std::optional<uint64_t> seed;                    // none: the run's own seed (--seed, else 1)
  double dt = 1.0 / 60.0;
  std::vector<ScenarioAction> actions;  // sorted by level, then `at`; ties in file order
  Until until = Until::Seconds;
  double untilSeconds = 0;
  int64_t untilFrames = 0;
  int untilLevels = 0;
  int untilStoredLevel = 0;
  // Each frame's step in turn, as a window used them; empty: every frame takes `dt`.
  std::vector<double> frameTimes;
  double maxSeconds = 600;  // a run that never meets its condition stops here
  double screenWidth = 540, screenHeight = 960;
  Rewarded rewarded = Rewarded::Rewarded;
  // Initial progress, written over what the data folder holds.
  std::optional<int> storeLevel, storeRoundsPlayed;
  // The store and whatever else the run keeps; none: a fresh temporary folder.
  std::optional<std::filesystem::path> dataDir;
  // Settings merged over the settings file for this run (hosts, keys, CA file, ...).
  nlohmann::json settings = nlohmann::json::object();
  // The ad network's and consent form's behaviour ("ads", "consent") as flat settings
  // merged over the run's; the ad services join the run when the scenario has either
  // key or a "show" action.
  nlohmann::json adSettings = nlohmann::json::object();
  bool adServices = false;
  // "campaign": the run is played by the campaign player (campaign.h), not by actions.
  std::string player;
  // The campaign's frame rates in Hz, taken in turn level by level; 0: irregular steps.
  std::vector<int> frameRates;
  // The campaign player's first tries at each level played greedily, without the solver.
  int greedyTries = 0;
};

// `source` names the file in errors; a relative level_file is taken from its folder.
std::variant<Scenario, std::string> ParseScenario(std::string_view text,
                                                  const std::filesystem::path& source);

}  // namespace app
