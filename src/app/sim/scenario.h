#pragma once
// A sim scenario: which level (or the stored progress), which seed, the frame
// step, timed actions and when to stop.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

struct ScenarioAction {
  enum class Kind { TapBoat, Tap, Press, TapDock };
  double at = 0;  // game seconds, from the start of the run or of level `level`
  std::optional<int> level;  // the run's level index (1 = the first level played)
  Kind kind = Kind::TapBoat;
  std::string name;   // the boat, the button or the extra dock
  double x = 0, y = 0;  // the screen point of a tap
};

struct Scenario {
  enum class Until { Seconds, Idle, Stuck, Cleared, LevelEnd, Levels };
  enum class Rewarded { Rewarded, NotRewarded, NotReady };
  std::optional<std::filesystem::path> levelFile;  // none: the stored progress decides
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  std::vector<ScenarioAction> actions;  // sorted by `at` within their level, ties in file order
  Until until = Until::Seconds;
  double untilSeconds = 0;
  int untilLevels = 0;
  double maxSeconds = 600;  // a run that never meets its condition stops here
  double screenWidth = 540, screenHeight = 960;
  Rewarded rewarded = Rewarded::Rewarded;
  // Initial progress, written over what the data folder holds.
  std::optional<int> storeLevel, storeRoundsPlayed;
};

// `source` names the file in errors; a relative level_file is taken from its folder.
std::variant<Scenario, std::string> ParseScenario(std::string_view text,
                                                  const std::filesystem::path& source);

}  // namespace app
