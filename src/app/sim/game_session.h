#pragma once
// A whole run played headless through the game's scenes: start-up, the services'
// scene and one level scene per level, reloaded for the next level or a retry.
// It keeps the timeline, the log, the popups shown and hidden, the scene loads
// and activations and the analytics calls, with the report the sim prints.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Level/MainScene.h"
#include "app/services.h"
#include "app/sim/boat_tap.h"
#include "app/sim/button_press.h"
#include "app/sim/network_report.h"
#include "app/sim/session.h"
#include "app/sim/sim_world.h"
#include "app/sim/timeline.h"
#include "app/sim/wall_pace.h"
#include "engine/json/json_record.h"
#include "engine/log.h"
#include "engine/multicast.h"
#include "engine/object.h"

namespace engine {
class World;
}
namespace sdk {
struct AnalyticsEvent;
}
class BoatBehaviour;

namespace app {

class GameSession {
 public:
  // Loads the content and builds the run's services (the progress store on the
  // options' data folder, the network checker); throws ContentError naming the
  // file and the fault. The device is online until SetNetwork says otherwise.
  GameSession(const std::filesystem::path& contentDir, uint64_t seed,
              const SessionOptions& options = {});
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Every level scene builds this file instead of the level list.
  void SetLevelOverride(LevelText level);
  // From the start-up scene, or straight into the level scene (as a level file
  // run does: its first frame sets the level up).
  void Start(bool throughStartup);
  // While an HTTP request is in flight the frame first waits for wall time to catch up
  // (WallPace), as a level run's do: a game run and a campaign meet the network as play does.
  void Frame(double dt);

  // The level scene in play, or none (during start-up).
  MainScene* Current() { return current_ ? &*current_ : nullptr; }
  // Levels started in this run (the index of the one in play, from 1).
  int LevelIndex() const { return static_cast<int>(levelStarts_.size()); }
  // The run's clock when level `index` started (its scene's first frame).
  std::optional<double> LevelStart(int index) const;
  // Levels that ended (won or lost) in this run.
  int LevelsEnded() const { return levelsEnded_; }

  // Actions; false when they find nothing to act on (the log says why).
  // A boat that a tap cannot reach (inside a basement, or gone) is not tapped.
  using Tap = BoatTap;
  Tap TapBoat(const std::string& name);
  void TapScreen(double x, double y);
  bool TapDock(const std::string& name);
  // The game's buttons by name (sort, shuffle, vip, continue, retry, watch,
  // cancel), else an interface button by its object's name, as a tap on it would.
  using PressResult = ButtonPress;
  PressResult Press(const std::string& button);
  // What the device reports, and the run's clock (SimWorld).
  void SetNetwork(bool online) { start_.SetNetwork(online); }
  double RunTime() const { return start_.RunTime(); }

  void SetScreen(double width, double height);

  bool Idle() const;
  bool Cleared() const;
  bool LevelEnded() const;

  engine::World& World() { return *world_; }
  LevelAssets& Assets() { return *assets_; }
  Timeline& GetTimeline() { return *timeline_; }
  // The current level scene's build faults.
  std::vector<std::string> Errors() const;

  // Off: the run's history (the timeline, the analytics calls and events, the popups,
  // the scenes and the network changes) is not kept, and the report leaves it out.
  // A whole campaign's would be many megabytes that nobody reads.
  void KeepHistory(bool keep);

  nlohmann::json Report() const;
  // Every analytics event the services recorded, in the order raised.
  const engine::Json& Events() const { return events_; }
  // Each analytics event as it is recorded, whether the history is kept or not.
  engine::Multicast<const sdk::AnalyticsEvent&> OnEvent;

 private:
  void OnLevelScene(MainScene& scene);
  void OnActivated(const std::string& name);
  void WatchNewBoats();
  void Note(nlohmann::json& list, nlohmann::json entry) const;

  // The world, the log, the services, the network log, the assets and the timeline, as
  // every sim run starts; the names below are its parts.
  SimWorld start_;
  std::unique_ptr<engine::World>& world_ = start_.world;
  std::unique_ptr<LevelAssets>& assets_ = start_.assets;
  std::vector<engine::LogLine>& log_ = start_.log;
  ServiceObjects& services_ = start_.services;
  NetworkLog& network_ = start_.network;
  std::unique_ptr<Timeline>& timeline_ = start_.timeline;
  WallPace pace_;
  std::unique_ptr<LevelContent> content_;
  std::optional<LevelText> override_;
  std::optional<MainScene> staged_, current_;
  std::vector<double> levelStarts_;
  int levelsEnded_ = 0;
  bool currentEnded_ = false;
  bool historyKept_ = true;
  std::set<const BoatBehaviour*> watched_;
  // The behaviour of the boat at each place of the groups' lists, as last found.
  std::vector<engine::Ref<BoatBehaviour>> known_;
  nlohmann::json popups_ = nlohmann::json::array();
  nlohmann::json scenes_ = nlohmann::json::array();
  nlohmann::json analytics_ = nlohmann::json::array();
  engine::Json events_ = engine::Json::array();
};

}  // namespace app
