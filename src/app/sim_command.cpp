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
#include "app/sim/sim_run.h"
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

// The first place two reports differ, as a JSON pointer with both values; none when equal.
std::optional<std::string> FirstDifference(const engine::Json& here, const engine::Json& there,
                                           const std::string& at = "") {
  auto shown = [](const engine::Json& v) {
    std::string text = v.dump();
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

}  // namespace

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
  std::optional<engine::Json> expected;
  if (expectFile) {
    auto expectText = ReadText(*expectFile);
    if (!expectText) return failed(expectFile->string() + ": cannot be read");
    expected = engine::Json::parse(*expectText, nullptr, false);
    if (expected->is_discarded() || !expected->is_object())
      return failed(expectFile->string() + ": not a JSON report");
  }
  SimRun run(scenario, *session, scenarioFile->string());
  HttpLog http(session->World());
  WallPace pace;
  const bool built = session->Load(std::get<LevelText>(level)).empty();
  if (built)
    while (run.Step([&](double dt) { pace.BeforeFrame(session->World(), dt); })) {
    }
  std::string stoppedBy = built ? run.StoppedBy() : "error";
  const std::optional<std::string>& fault = run.Fault();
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
  if (expected) {
    // Read back as written, so numbers compare as the files hold them.
    if (auto difference = FirstDifference(engine::Json::parse(ordered.dump()), *expected)) {
      context.err << "dockside sim: the report differs from " << expectFile->string() << " at "
                  << *difference << "\n";
      return 1;
    }
  }
  return built && !fault ? 0 : 1;
}

}  // namespace app
