#pragma once
// A sim scenario: which level, which seed, the frame step, timed actions and when
// to stop.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

struct ScenarioAction {
  double at = 0;  // game seconds
  std::string tapBoat;
};

struct Scenario {
  enum class Until { Seconds, Idle, Stuck, Cleared };
  std::filesystem::path levelFile;
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  std::vector<ScenarioAction> actions;  // sorted by `at`, ties in file order
  Until until = Until::Seconds;
  double untilSeconds = 0;
  double maxSeconds = 600;  // a run that never meets its condition stops here
};

// `source` names the file in errors; a relative level_file is taken from its folder.
std::variant<Scenario, std::string> ParseScenario(std::string_view text,
                                                  const std::filesystem::path& source);

}  // namespace app
