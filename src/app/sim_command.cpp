#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <variant>

#include "Common/GameServices.h"
#include "Level/BoatOverlaps.h"
#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "Level/LevelFileChecks.h"
#include "PrefabData.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/services.h"
#include "app/sim/ads_report.h"
#include "app/sim/ads_scenario.h"
#include "app/sim/campaign_sim.h"
#include "app/sim/game_ads.h"
#include "app/sim/game_session.h"
#include "app/sim/level_run_report.h"
#include "app/sim/network_report.h"
#include "app/sim/scenario.h"
#include "app/sim/scenario_keys.h"
#include "app/sim/session.h"
#include "app/sim/sim_run.h"
#include "app/sim/sim_world.h"
#include "app/sim/wall_pace.h"
#include "engine/device/device_facts.h"
#include "engine/file_read.h"
#include "engine/focus/app_requests.h"
#include "engine/json/json_record.h"
#include "engine/world.h"

namespace app {

namespace {

// The level file of a run, read, and refused when it has no boats (as check-level
// refuses it): such a level would play to the run's end and pass.
std::variant<LevelText, std::string> ReadRunLevel(const std::filesystem::path& file) {
  auto read = ReadLevelFile(file);
  if (auto* level = std::get_if<LevelText>(&read)) {
    auto parsed = ParseLevelText(level->text, level->name);
    if (auto* root = std::get_if<PrefabData>(&parsed))
      if (auto none = NoBoatsFault(*root, level->name)) return *none;
  }
  return read;
}

// The first place two reports differ, as a JSON pointer with both values; none when equal.
std::optional<std::string> FirstDifference(const engine::Json& here, const engine::Json& there,
                                           const std::string& at = "") {
  auto shown = [](const engine::Json& v) {
    std::string text = engine::DumpJson(v);
    return text.size() > 120 ? text.substr(0, 117) + "..." : text;
  };
  if (here.is_object() && there.is_object()) {
    for (auto it = here.begin(); it != here.end(); ++it) {
      if (!there.contains(it.key())) return at + "/" + it.key() + ": not in the expected report";
      if (auto d = FirstDifference(*it, there[it.key()], at + "/" + it.key())) return d;
    }
    for (auto it = there.begin(); it != there.end(); ++it)
      if (!here.contains(it.key())) return at + "/" + it.key() + ": missing from this run";
    return std::nullopt;
  }
  if (here.is_array() && there.is_array()) {
    for (size_t i = 0; i < std::min(here.size(), there.size()); ++i)
      if (auto d = FirstDifference(here[i], there[i], at + "/" + std::to_string(i))) return d;
    if (here.size() != there.size())
      return at + ": " + std::to_string(here.size()) + " entries, expected " +
             std::to_string(there.size());
    return std::nullopt;
  }
  if (here == there) return std::nullopt;
  return (at.empty() ? "/" : at) + ": " + shown(here) + ", expected " + shown(there);
}

// A game run plays through the game's scenes (start-up, reloads); a level run
// plays one level file with the ad, flag and HTTP services. A scenario is a game
// run when it names no level file or uses what only a game run has: actions
// timed by level, the game's buttons, taps on the screen or an extra dock, the
// initial store, the rewarded-ad outcome, the screen, or a level_end, levels or
// stored_level stop. An action only a level run plays (focus, show, no_ads, pointer_*, view) makes
// it a level run, as does a recording (frame times, actions at a frame, a frames stop).
bool IsGameRun(const Scenario& s) {
  if (!s.frameTimes.empty() || s.until == Scenario::Until::Frames) return false;
  static const std::set<std::string, std::less<>> kGameButtons = {
      "sort",   "shuffle", "vip",   "continue", "retry",  "watch",
      "cancel", "pause",   "music", "sound",    "resume", "quit"};
  bool game = !s.levelFile || s.storeLevel || s.storeRoundsPlayed ||
              s.rewarded != Scenario::Rewarded::Rewarded || s.screenWidth != 540 ||
              s.screenHeight != 960 || s.until == Scenario::Until::LevelEnd ||
              s.until == Scenario::Until::Levels || s.until == Scenario::Until::StoredLevel;
  for (const ScenarioAction& action : s.actions) {
    if (!action.kind->run || action.frame) return false;
    // A tap at a time is a player's (a game run); a recording's taps come at frames.
    if (action.level || !action.kind->runLevel || action.kind->name == "tap") game = true;
    if (action.kind->name == "press" && action.value.is_string() &&
        kGameButtons.contains(action.value.get<std::string>()))
      game = true;
  }
  return game && !s.adServices;
}

bool MetInGame(const Scenario& s, GameSession& session) {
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
    case Scenario::Until::StoredLevel:
      return services::StoredLevel(session.World()) >= s.untilStoredLevel;
    case Scenario::Until::Frames:
      break;  // a recording plays as a level run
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

// Every sim run, a game run or a level run, starts here: on its data folder, its ids
// following the seed (a fresh install's, the product-analytics device id among them, so
// a run's report is the same every time), the session's world and services built. Only
// the scenario's data_dir names a folder: the global --data-dir is not used, so a
// scenario without one replays the same run from a fresh folder.
template <class Session>
std::variant<std::unique_ptr<Session>, std::string> StartSession(const RunFolder& folder,
                                                                 uint64_t seed,
                                                                 const engine::Settings& settings,
                                                                 bool ads = false) {
  if (folder.Path().empty()) return std::string("no temporary folder can be made for the run");
  engine::SeedGuids(seed);
  try {
    return std::make_unique<Session>(ContentDir(settings), seed,
                                     SessionOptions{folder.Path(), &settings, ads});
  } catch (const ContentError& e) {
    return std::string(e.what());
  }
}

}  // namespace

// The game run; `write` prints the report, `failed` reports a run that cannot start.
int RunGameSim(RunContext& context, const Scenario& scenario,
               const std::filesystem::path& scenarioFile, const engine::Settings& settings,
               const std::function<bool(const engine::Json&)>& write,
               const std::function<int(const std::string&)>& failed) {
  std::optional<LevelText> level;
  if (scenario.levelFile) {
    auto read = ReadRunLevel(*scenario.levelFile);
    if (auto* error = std::get_if<std::string>(&read)) return failed(*error);
    level = std::get<LevelText>(std::move(read));
  }
  // The game's ad services, as the desktop build sets them up, with the scenario's
  // rewarded-ad outcome as the desktop network's viewer.
  engine::Settings runSettings = settings;
  try {
    AddGameRunAdSettings(runSettings, scenario, ContentDir(settings));
  } catch (const ContentError& e) {
    return failed(e.what());
  }
  RunFolder folder(scenario.dataDir);
  auto started =
      StartSession<GameSession>(folder, scenario.seed.value_or(context.seed), runSettings);
  if (auto* error = std::get_if<std::string>(&started)) return failed(*error);
  std::unique_ptr<GameSession> session = std::move(std::get<0>(started));
  engine::Clock& runClock = session->World().GetClock();
  runClock.SetMaximumDeltaTime(std::max(runClock.MaximumDeltaTime(), float(scenario.dt)));
  if (scenario.storeLevel) services::SetStoredLevel(session->World(), *scenario.storeLevel);
  if (scenario.storeRoundsPlayed)
    services::SetRoundsPlayed(session->World(), *scenario.storeRoundsPlayed);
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
  session->Frame(scenario.dt);
  bool built = session->Errors().empty();
  while (built && !fault && session->RunTime() < scenario.maxSeconds) {
    for (size_t i = 0; i < scenario.actions.size() && !fault; ++i) {
      const ScenarioAction& action = scenario.actions[i];
      if (done[i] || !Due(action, *session)) continue;
      done[i] = true;
      --remaining;
      if (auto wrong = action.kind->run(*session, action.value))
        fault = scenarioFile.string() + ": " + action.where + ": " + *wrong;
    }
    if (fault) break;
    const bool stopTime = scenario.until == Scenario::Until::Seconds || remaining == 0;
    if (stopTime && MetInGame(scenario, *session)) {
      stoppedBy = "until";
      break;
    }
    session->Frame(scenario.dt);
    built = session->Errors().empty();
    // The game's quit button: the app ends after the frame, as the window's does.
    if (engine::Requests(session->World()).QuitAsked()) {
      stoppedBy = "quit";
      break;
    }
  }
  if (!built) stoppedBy = "error";
  nlohmann::json report = session->Report();
  report["flags"] = FlagsReport();
  if (fault) {
    stoppedBy = "error";
    report["error"] = *fault;
    context.err << "dockside sim: " << *fault << "\n";
  }
  // The player played on; the run still fails, as a save that did not hold is no success.
  const services::ProgressSaving saving = services::Saving(session->World());
  const bool saved = !saving.Failed();
  if (!saved) {
    context.err << "dockside sim: " << services::SavingFault(saving) << "\n";
    if (!report.contains("error")) report["error"] = services::SavingFault(saving);
  }
  report["stopped_by"] = stoppedBy;
  engine::Json ordered(report);
  ordered["events"] = session->Events();
  if (!write(ordered)) return 1;
  return built && !fault && saved ? 0 : 1;
}

namespace {}  // namespace

int RunSim(RunContext& context, const std::vector<std::string>& args) {
  std::optional<std::filesystem::path> scenarioFile, outFile, expectFile;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      outFile = args[++i];
    } else if (args[i] == "--expect" && i + 1 < args.size()) {
      expectFile = args[++i];
    } else if (!args[i].starts_with("--") && !scenarioFile) {
      scenarioFile = args[i];
    } else {
      context.err
          << "dockside sim: unknown argument '" << args[i] << "'\n"
          << "usage: dockside sim SCENARIO.json [--out REPORT.json] [--expect REPORT.json]\n";
      return 2;
    }
  }
  if (!scenarioFile) {
    context.err << "usage: dockside sim SCENARIO.json [--out REPORT.json] [--expect REPORT.json]\n";
    return 2;
  }
  auto write = [&](const engine::Json& report) {
    // A log line may hold bytes that are not UTF-8 (a remote answer, a device id): they are
    // written as U+FFFD, not thrown over.
    const std::string out =
        report.dump(2, ' ', false, engine::Json::error_handler_t::replace) + "\n";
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

  std::string readFault;
  auto text = engine::ReadRegularFile(*scenarioFile, engine::kScenarioFileBytes, readFault);
  if (!text) return failed(scenarioFile->string() + ": " + readFault);
  auto parsed = ParseScenario(*text, *scenarioFile);
  if (auto* error = std::get_if<std::string>(&parsed)) return failed(*error);
  const Scenario& scenario = std::get<Scenario>(parsed);

  engine::Settings settings = context.settings;
  if (auto error =
          settings.LoadText(scenario.settings.dump(), scenarioFile->string() + " \"settings\""))
    return failed(*error);
  // The scenario's ad network and consent settings over those.
  for (auto it = scenario.adSettings.begin(); it != scenario.adSettings.end(); ++it)
    settings.Set(it.key(), it->get<std::string>());

  std::optional<engine::Json> expected;
  if (expectFile) {
    auto expectText = engine::ReadRegularFile(*expectFile, engine::kReportFileBytes, readFault);
    if (!expectText) return failed(expectFile->string() + ": " + readFault);
    std::string error;
    expected = engine::ParseJsonText<engine::Json>(*expectText, error);
    if (!expected) return failed(expectFile->string() + ": not a JSON report: " + error);
    if (!expected->is_object()) return failed(expectFile->string() + ": not a JSON report");
  }
  // The report as written, then held against the expected one (--expect).
  auto writeChecked = [&](const engine::Json& report) {
    if (!write(report)) return false;
    if (!expected) return true;
    // Read back as written, so numbers compare as the files hold them.
    if (auto difference =
            FirstDifference(engine::Json::parse(engine::DumpJson(report)), *expected)) {
      context.err << "dockside sim: the report differs from " << expectFile->string() << " at "
                  << *difference << "\n";
      return false;
    }
    return true;
  };
  if (scenario.player == "campaign")
    return RunCampaignSim(context, scenario, *scenarioFile, settings, writeChecked, failed);
  if (IsGameRun(scenario))
    return RunGameSim(context, scenario, *scenarioFile, settings, writeChecked, failed);
  if (!scenario.levelFile)
    return failed(scenarioFile->string() +
                  ": the ad services, a recording's frames and the actions focus, show, no_ads, "
                  "pointer_down, pointer_up, pointer_move and view play one level: "
                  "\"level_file\" must name it");
  auto level = ReadRunLevel(*scenario.levelFile);
  if (auto* error = std::get_if<std::string>(&level)) return failed(*error);
  RunFolder folder(scenario.dataDir);
  auto started = StartSession<LevelSession>(folder, scenario.seed.value_or(context.seed), settings,
                                            WantsAdServices(scenario));
  if (auto* error = std::get_if<std::string>(&started)) return failed(*error);
  std::unique_ptr<LevelSession> session = std::move(std::get<0>(started));
  SimRun run(scenario, *session, scenarioFile->string());
  HttpLog http(session->World());
  WallPace pace;
  const LevelText& levelText = std::get<LevelText>(level);
  const bool loaded = session->Load(levelText).empty();
  // Boats piled on one another are refused as check-level refuses them, before a
  // frame: the collision world would meet every pair of them, for nothing.
  std::optional<std::string> overlap;
  if (loaded)
    if (const auto overlaps = BoatOverlapFaults(session->Scene(), levelText.name);
        !overlaps.empty())
      overlap =
          overlaps.front() +
          (overlaps.size() > 1 ? " (and " + std::to_string(overlaps.size() - 1) + " more overlaps)"
                               : "");
  const bool built = loaded && !overlap;
  if (built)
    while (run.Step([&](double dt) { pace.BeforeFrame(session->World(), dt); })) {
    }
  const std::optional<std::string>& fault = overlap ? overlap : run.Fault();
  if (fault) context.err << "dockside sim: " << *fault << "\n";
  if (!writeChecked(LevelRunReport(*session, http, built ? run.StoppedBy() : "error", fault)))
    return 1;
  return built && !fault ? 0 : 1;
}

}  // namespace app
