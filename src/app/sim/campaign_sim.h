#pragma once
// `dockside sim` with "player": "campaign": the campaign player plays the game from
// the run's store until the stored level reaches {"until": {"stored_level": N}}.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/json/json_record.h"

namespace engine {
class Settings;
}

namespace app {

struct RunContext;
struct Scenario;

// `write` prints the report, `failed` reports a run that cannot start. Exit status 0
// when the goal was reached with every level won and no rule broken, else 1.
int RunCampaignSim(RunContext& context, const Scenario& scenario,
                   const std::filesystem::path& scenarioFile, const engine::Settings& settings,
                   const std::function<bool(const engine::Json&)>& write,
                   const std::function<int(const std::string&)>& failed);

}  // namespace app
