#include "app/sim/campaign_sim.h"

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "Common/GameServices.h"
#include "Level/LevelAssets.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/sim/campaign.h"
#include "app/sim/game_ads.h"
#include "app/sim/game_session.h"
#include "app/sim/scenario.h"
#include "app/sim/session.h"
#include "engine/device/device_facts.h"
#include "engine/world.h"

namespace app {

namespace {

// The run's own folder when the scenario names none, removed afterwards. Nothing in
// it has to outlive the run, so it goes where the system keeps files in memory if it
// has such a place (and TMPDIR does not name another): the store syncs every write
// to disk as the game's must, and a campaign writes progress at every level.
class TempDir {
 public:
  TempDir() {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (!std::getenv("TMPDIR") && std::filesystem::is_directory(memory, ec) &&
        access(memory.c_str(), W_OK) == 0 && Make(memory))
      return;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (!ec) Make(temp);
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  bool Make(const std::filesystem::path& under) {
    std::string pattern = (under / "dockside-campaign-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    path_ = pattern;
    return true;
  }
  std::filesystem::path path_;
};

// What a campaign cannot take: it plays the stored progress, and its player does
// the tapping.
std::optional<std::string> Refused(const Scenario& s) {
  if (s.levelFile) return "a campaign plays the stored progress: it takes no \"level_file\"";
  if (!s.actions.empty()) return "a campaign's player does the tapping: it takes no \"actions\"";
  if (!s.frameTimes.empty()) return "a campaign takes \"frame_rates\", not \"frame_times\"";
  if (s.adServices)
    return "a campaign plays the desktop build's ads as a game run does: it takes no \"ads\" "
           "or \"consent\"";
  if (s.until != Scenario::Until::StoredLevel)
    return "a campaign stops at {\"until\": {\"stored_level\": N}}";
  return std::nullopt;
}

}  // namespace

int RunCampaignSim(RunContext& context, const Scenario& scenario,
                   const std::filesystem::path& scenarioFile, const engine::Settings& settings,
                   const std::function<bool(const engine::Json&)>& write,
                   const std::function<int(const std::string&)>& failed) {
  if (auto why = Refused(scenario)) return failed(scenarioFile.string() + ": " + *why);
  // The game's ad services as a game run has them.
  engine::Settings runSettings = settings;
  try {
    AddGameRunAdSettings(runSettings, scenario, ContentDir(settings));
  } catch (const ContentError& e) {
    return failed(e.what());
  }
  std::optional<TempDir> scratch;
  SessionOptions options{scenario.dataDir.value_or(std::filesystem::path()), &runSettings};
  if (!scenario.dataDir) {
    scratch.emplace();
    if (scratch->Path().empty()) return failed("no temporary folder can be made for the run");
    options.dataDir = scratch->Path();
  }
  const uint64_t seed = scenario.seed.value_or(context.seed);
  const std::filesystem::path contentDir = ContentDir(settings);
  // Before the run's world: the boards are read in worlds of their own.
  std::optional<CampaignModels> models;
  try {
    models = CampaignModels::Read(contentDir, scenario.storeLevel.value_or(1),
                                  scenario.untilStoredLevel);
  } catch (const ContentError& e) {
    return failed(e.what());
  }
  engine::SeedGuids(seed);
  std::unique_ptr<GameSession> session;
  try {
    session = std::make_unique<GameSession>(contentDir, seed, options);
  } catch (const ContentError& e) {
    return failed(e.what());
  }
  // The whole run's history would be many megabytes: the report keeps the last
  // level's board, the store, the warnings and errors, and the campaign.
  session->KeepHistory(false);
  engine::World& world = session->World();
  if (scenario.storeLevel) services::SetStoredLevel(world, *scenario.storeLevel);
  if (scenario.storeRoundsPlayed) services::SetRoundsPlayed(world, *scenario.storeRoundsPlayed);
  session->SetScreen(scenario.screenWidth, scenario.screenHeight);

  CampaignSpec spec;
  spec.toLevel = scenario.untilStoredLevel;
  if (!scenario.frameRates.empty()) spec.rates = scenario.frameRates;
  spec.seed = seed;
  spec.greedyTries = scenario.greedyTries;
  spec.maxTrySeconds = scenario.maxSeconds;
  const CampaignResult result = PlayCampaign(*session, *models, spec);
  const bool sound = result.reached && result.faults.empty();

  nlohmann::json report = session->Report();
  nlohmann::json log = nlohmann::json::array();
  for (const nlohmann::json& line : report["log"])
    if (line["level"] != "log") log.push_back(line);
  report["log"] = log;
  report["campaign"] = CampaignReport(result, spec);
  report["stopped_by"] = result.reached ? "until" : "error";
  if (!result.reached && !result.faults.empty()) report["error"] = result.faults.back();
  for (const std::string& fault : result.faults)
    context.err << "dockside sim: campaign: " << fault << "\n";
  if (!write(engine::Json(report))) return 1;
  return sound ? 0 : 1;
}

}  // namespace app
