#include <fstream>
#include <ostream>
#include <sstream>

#include "Common/GameServices.h"
#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/sim/game_session.h"
#include "app/sim/scenario.h"
#include "app/sim/scenario_keys.h"
#include "engine/world.h"

namespace app {

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Met(const Scenario& s, GameSession& session) {
  const double time = session.World().GetClock().Time();
  switch (s.until) {
    case Scenario::Until::Seconds:
      return time >= s.untilSeconds;
    case Scenario::Until::Idle:
      return session.Idle();
    case Scenario::Until::Stuck:
      return session.GetTimeline().Count("out-of-space") > 0;
    case Scenario::Until::Cleared:
      return session.Cleared();
    case Scenario::Until::LevelEnd:
      return session.LevelEnded();
    case Scenario::Until::Levels:
      return session.LevelsEnded() >= s.untilLevels;
  }
  return false;
}

// Whether an action's time has come: `at` seconds after its level started, or
// after the run began (once a level is in play).
bool Due(const ScenarioAction& action, GameSession& session) {
  const double now = session.World().GetClock().Time();
  if (!action.level) return action.at <= now && session.Current();
  auto start = session.LevelStart(*action.level);
  return start && session.LevelIndex() == *action.level && *start + action.at <= now + 1e-9;
}

GameServices::RewardOutcome Outcome(Scenario::Rewarded rewarded) {
  switch (rewarded) {
    case Scenario::Rewarded::NotRewarded:
      return GameServices::RewardOutcome::NotRewarded;
    case Scenario::Rewarded::NotReady:
      return GameServices::RewardOutcome::NotReady;
    case Scenario::Rewarded::Rewarded:
      break;
  }
  return GameServices::RewardOutcome::Rewarded;
}

}  // namespace

int RunSim(RunContext& context, const std::vector<std::string>& args) {
  std::optional<std::filesystem::path> scenarioFile, outFile;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      outFile = args[++i];
    } else if (!args[i].starts_with("--") && !scenarioFile) {
      scenarioFile = args[i];
    } else {
      context.err << "dockside sim: unknown argument '" << args[i] << "'\n"
                  << "usage: dockside sim SCENARIO.json [--out REPORT.json]\n";
      return 2;
    }
  }
  if (!scenarioFile) {
    context.err << "usage: dockside sim SCENARIO.json [--out REPORT.json]\n";
    return 2;
  }
  auto write = [&](const nlohmann::json& report) {
    const std::string out = report.dump(2) + "\n";
    if (!outFile) {
      context.out << out;
      return true;
    }
    std::ofstream file(*outFile, std::ios::binary);
    if (!(file << out)) {
      context.err << "dockside sim: " << outFile->string() << ": cannot be written\n";
      return false;
    }
    return true;
  };
  // Whatever stops the run before it plays still leaves a report that says why.
  auto failed = [&](const std::string& error) {
    context.err << "dockside sim: " << error << "\n";
    write({{"frames", 0}, {"time", 0}, {"stopped_by", "error"}, {"error", error}});
    return 1;
  };

  auto text = ReadText(*scenarioFile);
  if (!text) return failed(scenarioFile->string() + ": cannot be read");
  auto parsed = ParseScenario(*text, *scenarioFile);
  if (auto* error = std::get_if<std::string>(&parsed)) return failed(*error);
  const Scenario& scenario = std::get<Scenario>(parsed);
  std::optional<LevelText> level;
  if (scenario.levelFile) {
    auto read = ReadLevelFile(*scenario.levelFile);
    if (auto* error = std::get_if<std::string>(&read)) return failed(*error);
    level = std::get<LevelText>(std::move(read));
  }

  std::unique_ptr<GameSession> session;
  try {
    session = std::make_unique<GameSession>(ContentDir(context.settings),
                                            scenario.seed.value_or(context.seed));
  } catch (const ContentError& e) {
    return failed(e.what());
  }
  GameServices& services = Services(session->World());
  services.rewardOutcome = Outcome(scenario.rewarded);
  if (scenario.storeLevel) services.SetStoredLevel(*scenario.storeLevel);
  if (scenario.storeRoundsPlayed) services.SetRoundsPlayed(*scenario.storeRoundsPlayed);
  session->SetScreen(scenario.screenWidth, scenario.screenHeight);
  if (level) session->SetLevelOverride(*level);
  // A level file opens the level scene at once, so its first frame is the
  // level's set-up and action times count from the start as they always have;
  // a run from the stored progress starts through the start-up scene.
  session->Start(!level);

  std::string stoppedBy = "max_seconds";
  std::optional<std::string> fault;
  std::vector<bool> done(scenario.actions.size(), false);
  size_t remaining = scenario.actions.size();
  const engine::Clock& clock = session->World().GetClock();
  session->Frame(scenario.dt);
  bool built = session->Errors().empty();
  while (built && !fault && clock.Time() < scenario.maxSeconds) {
    for (size_t i = 0; i < scenario.actions.size() && !fault; ++i) {
      const ScenarioAction& action = scenario.actions[i];
      if (done[i] || !Due(action, *session)) continue;
      done[i] = true;
      --remaining;
      if (auto wrong = action.kind->run(*session, action.value))
        fault = scenarioFile->string() + ": " + action.where + ": " + *wrong;
    }
    if (fault) break;
    const bool stopTime = scenario.until == Scenario::Until::Seconds || remaining == 0;
    if (stopTime && Met(scenario, *session)) {
      stoppedBy = "until";
      break;
    }
    session->Frame(scenario.dt);
    built = session->Errors().empty();
  }
  if (!built) stoppedBy = "error";
  nlohmann::json report = session->Report();
  if (fault) {
    stoppedBy = "error";
    report["error"] = *fault;
    context.err << "dockside sim: " << *fault << "\n";
  }
  report["stopped_by"] = stoppedBy;
  if (!write(report)) return 1;
  return built && !fault ? 0 : 1;
}

}  // namespace app
