#pragma once
// One level played headless: the world, the content, the scene, a timeline and
// the log, with the report the sim command prints.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Level/LevelScene.h"
#include "app/services.h"
#include "app/sim/boat_tap.h"
#include "app/sim/button_press.h"
#include "app/sim/network_report.h"
#include "app/sim/sim_world.h"
#include "app/sim/timeline.h"
#include "engine/json/json_record.h"
#include "engine/log.h"
#include "engine/math.h"

namespace engine {
class KeyValueStore;
class Settings;
class World;
}  // namespace engine
class LevelAssets;
class BoatConfiguration;
struct LevelText;

namespace app {

class AdsReport;

struct SessionOptions {
  // The store (and whatever else a run keeps) lives here; empty: a store in memory.
  std::filesystem::path dataDir;
  // The run's settings ("device.offline", the HTTP time-out); none: the defaults.
  const engine::Settings* settings = nullptr;
  // The ad services join the run (the ad controller, its SDKs, the "ads" report).
  bool ads = false;
};

class LevelSession {
 public:
  // Loads the content; throws ContentError naming the file and the fault. The device is
  // online until SetNetwork says otherwise: the machine's own network is never asked.
  LevelSession(const std::filesystem::path& contentDir, uint64_t seed,
               const SessionOptions& options = {});
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  // Builds the level into the scene; returns its content errors.
  const std::vector<std::string>& Load(const LevelText& level);
  // The boat's move operation, as a tap on it would call it. A boat that a tap
  // cannot reach (inside a basement, or gone) is not moved; the refusal is logged.
  using Tap = BoatTap;
  Tap TapBoat(const std::string& name);
  void Frame(double dt);

  // What the device reports from now on (SimWorld).
  void SetNetwork(bool online) { start_.SetNetwork(online); }
  // Presses an interface button by its object's name, as a completed tap on it would.
  using Press = ButtonPress;
  Press PressButton(const std::string& name);
  // The screen (pixels) that pointer positions refer to from now on, as a window's
  // view gives the camera and the pointer before each frame.
  void SetView(const engine::Vec2& pixels);
  // The run's own clock (SimWorld).
  double RunTime() const { return start_.RunTime(); }

  // No tween runs and no routine waits on time; a running rail belt is at rest.
  bool Idle() const;
  // Every boat has left the board.
  bool Cleared() const;
  std::vector<BoatConfiguration*> Boats() const;

  engine::World& World() { return *world_; }
  LevelAssets& Assets() { return *assets_; }
  LevelScene& Scene() { return scene_; }
  Timeline& GetTimeline() { return *timeline_; }
  const ServiceObjects& Services() const { return services_; }
  // The "ads" report, when the ad services are in the run.
  AdsReport* Ads() const { return ads_.get(); }
  const std::filesystem::path& DataDir() const { return dataDir_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  nlohmann::json Report() const;
  // Every analytics event of the run, in order: t, service, name, fields (in their order).
  const engine::Json& Events() const { return events_; }

 private:
  // The world, the log, the services, the network log, the assets and the timeline, as
  // every sim run starts; the names below are its parts.
  SimWorld start_;
  std::unique_ptr<engine::World>& world_ = start_.world;
  std::unique_ptr<LevelAssets>& assets_ = start_.assets;
  std::vector<engine::LogLine>& log_ = start_.log;
  ServiceObjects& services_ = start_.services;
  NetworkLog& network_ = start_.network;
  std::unique_ptr<Timeline>& timeline_ = start_.timeline;
  std::unique_ptr<AdsReport> ads_;
  LevelScene scene_;
  std::vector<std::string> errors_;
  std::filesystem::path dataDir_;
  engine::Json events_ = engine::Json::array();
  std::optional<engine::Vec2> view_;
};

// The board's part of a report: boats, basements, rails, groups, the spawn
// counts, the template, the queue, the waiting count and the docks.
nlohmann::json BoardReport(const engine::World& world, const LevelAssets& assets,
                           const LevelScene& scene);
std::vector<BoatConfiguration*> BoardBoats(const LevelScene& scene);

// The board's part of a report: boats, basements, rails, groups, the spawn
// counts, the template, the queue, the waiting count and the docks.
nlohmann::json BoardReport(const engine::World& world, const LevelAssets& assets,
                           const LevelScene& scene);
std::vector<BoatConfiguration*> BoardBoats(const LevelScene& scene);
// Every key of the store with its value: numbers, booleans and strings as
// themselves, vectors and quaternions as lists of their components.
nlohmann::json StoreReport(const engine::KeyValueStore& store);

}  // namespace app
