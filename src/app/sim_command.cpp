#include <stdlib.h>

#include <algorithm>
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
#include "engine/json/json_record.h"
#include "engine/world.h"

namespace app {

namespace {

// A fresh folder for a run that names none, removed with everything in it afterwards.
class ScratchDataDir {
 public:
  ScratchDataDir() {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "dockside-sim-XXXXXX").string();
    if (!ec && mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDataDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Met(const Scenario& s, GameSession& session) {
  switch (s.until) {
    case Scenario::Until::Seconds:
      return session.RunTime() >= s.untilSeconds;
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

// Whether an action's time has come on the run's clock: `at` seconds after its
// level started, or after the run began (once a level is in play).
bool Due(const ScenarioAction& action, GameSession& session) {
  const double now = session.RunTime();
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
  auto write = [&](const engine::Json& report) {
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

  // Only the scenario's data_dir names a folder: the global --data-dir is not
  // used, so a scenario without one replays the same run from a fresh folder.
  std::optional<ScratchDataDir> scratch;
  SessionOptions options{std::filesystem::path(), &context.settings};
  if (scenario.dataDir) {
    options.dataDir = *scenario.dataDir;
  } else {
    scratch.emplace();
    if (scratch->Path().empty()) return failed("no temporary folder can be made for the run");
    options.dataDir = scratch->Path();
  }
  std::unique_ptr<GameSession> session;
  try {
    session = std::make_unique<GameSession>(ContentDir(context.settings),
                                            scenario.seed.value_or(context.seed), options);
  } catch (const ContentError& e) {
    return failed(e.what());
  }
  // The run's clock is frames times the step: no step is cut short, whatever its size.
  engine::Clock& runClock = session->World().GetClock();
  runClock.SetMaximumDeltaTime(std::max(runClock.MaximumDeltaTime(), float(scenario.dt)));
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
  // Actions and stops count the run's clock, so they still come while game time
  // stands still behind the network popup.
  session->Frame(scenario.dt);
  bool built = session->Errors().empty();
  while (built && !fault && session->RunTime() < scenario.maxSeconds) {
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
  // The events keep their members (and their fields) in the order they were raised.
  engine::Json ordered(report);
  ordered["events"] = session->Events();
  if (!write(ordered)) return 1;
  return built && !fault ? 0 : 1;
}

}  // namespace app
