#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/services.h"
#include "app/sim/ads_report.h"
#include "app/sim/ads_scenario.h"
#include "app/sim/network_report.h"
#include "app/sim/scenario.h"
#include "app/sim/scenario_keys.h"
#include "app/sim/session.h"
#include "app/sim/wall_pace.h"
#include "engine/device/device_facts.h"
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

bool Met(const Scenario& s, LevelSession& session) {
  const double time = session.RunTime();
  switch (s.until) {
    case Scenario::Until::Seconds:
      return time >= s.untilSeconds;
    case Scenario::Until::Idle:
      return session.Idle();
    case Scenario::Until::Stuck:
      return session.GetTimeline().Count("out-of-space") > 0;
    case Scenario::Until::Cleared:
      return session.Cleared();
  }
  return false;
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
  auto level = ReadLevelFile(scenario.levelFile);
  if (auto* error = std::get_if<std::string>(&level)) return failed(*error);

  engine::Settings settings = context.settings;
  if (auto error =
          settings.LoadText(scenario.settings.dump(), scenarioFile->string() + " \"settings\""))
    return failed(*error);
  // The scenario's ad network and consent settings over those.
  for (auto it = scenario.adSettings.begin(); it != scenario.adSettings.end(); ++it)
    settings.Set(it.key(), it->get<std::string>());

  std::optional<ScratchDataDir> scratch;
  SessionOptions options{scenario.dataDir.value_or(std::filesystem::path()), &settings,
                         WantsAdServices(scenario)};
  if (!scenario.dataDir) {
    scratch.emplace();
    if (scratch->Path().empty()) return failed("no temporary folder can be made for the run");
    options.dataDir = scratch->Path();
  }
  // A fresh install's ids (the product-analytics device id among them) follow the seed,
  // so a run's report is the same every time.
  engine::SeedGuids(scenario.seed.value_or(context.seed));
  std::unique_ptr<LevelSession> session;
  try {
    session = std::make_unique<LevelSession>(ContentDir(settings),
                                             scenario.seed.value_or(context.seed), options);
  } catch (const ContentError& e) {
    return failed(e.what());
  }
  // The run's clock is frames times the step: no step is cut short, whatever its size.
  engine::Clock& runClock = session->World().GetClock();
  runClock.SetMaximumDeltaTime(std::max(runClock.MaximumDeltaTime(), float(scenario.dt)));
  HttpLog http(session->World());
  WallPace pace;
  const bool built = session->Load(std::get<LevelText>(level)).empty();
  std::string stoppedBy = "error";
  std::optional<std::string> fault;
  if (built) {
    size_t next = 0;
    stoppedBy = "max_seconds";
    // The scene's first frame sets it up (docks clear their flags); a player's
    // first tap can come no sooner. Actions and stops count the run's clock, so they
    // still come while game time stands still behind the network popup.
    pace.BeforeFrame(session->World(), scenario.dt);
    session->Frame(scenario.dt);
    while (session->RunTime() < scenario.maxSeconds && !fault) {
      while (!fault && next < scenario.actions.size() &&
             scenario.actions[next].at <= session->RunTime()) {
        const ScenarioAction& action = scenario.actions[next++];
        if (auto wrong = action.kind->run(*session, action.value))
          fault = scenarioFile->string() + ": " + action.where + ": " + *wrong;
      }
      if (fault) break;
      const bool actionsDone = next == scenario.actions.size();
      const bool stopTime = scenario.until == Scenario::Until::Seconds || actionsDone;
      if (stopTime && Met(scenario, *session)) {
        stoppedBy = "until";
        break;
      }
      pace.BeforeFrame(session->World(), scenario.dt);
      session->Frame(scenario.dt);
    }
  }
  nlohmann::json report = session->Report();
  report["flags"] = FlagsReport();
  report["http"] = http.Report();
  if (fault) {
    stoppedBy = "error";
    report["error"] = *fault;
    context.err << "dockside sim: " << *fault << "\n";
  }
  report["stopped_by"] = stoppedBy;
  // The events keep their members (and their fields) in the order they were raised.
  engine::Json ordered(report);
  ordered["events"] = session->Events();
  if (session->Ads()) ordered["ads"] = session->Ads()->Rows();
  if (!write(ordered)) return 1;
  return built && !fault ? 0 : 1;
}

}  // namespace app
