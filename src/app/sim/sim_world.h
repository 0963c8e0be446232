#pragma once
// The start both kinds of sim run share, a level run and a game run alike: one place
// that builds the world on the seed, keeps the log from its first line, puts the device
// on a local network (never this machine's), builds the run's services with the store on
// the data folder, starts the network log, loads the content's assets and starts the
// timeline on their channels. And the data folder of a sim run: the scenario's, or a
// fresh one made for the run.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/services.h"
#include "app/sim/network_report.h"
#include "app/sim/timeline.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace engine {
class World;
}
class LevelAssets;

namespace app {

struct SessionOptions;

// Which services a run builds before its first scene.
enum class RunServices {
  // A level run: the engine services and the remote flags from the settings (none
  // without settings), the store and the service objects; the ad services when asked.
  Level,
  // A game run: every service the game's level scene calls (as BuildRunServices).
  Game,
};

class SimWorld {
 public:
  // The world with its services up to the ad services (the game's include them). Throws
  // ContentError naming the file and the fault, leaving nothing behind.
  SimWorld(const std::filesystem::path& contentDir, uint64_t seed, const SessionOptions& options,
           RunServices kind);
  ~SimWorld();
  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  // The ad controller over the desktop ad network and consent SDK, scripted.
  void AddAdServices();
  // Starts the network log, loads the content's assets and watches their channels in
  // the timeline; throws ContentError.
  void Finish();
  // Destroys the world (its scenes first) and stops keeping the log; the assets stay
  // for whatever pointed into them to go after.
  void Close();

  // What the device reports from now on: a local network, or no connection at all. The
  // machine's own network is never asked.
  void SetNetwork(bool online);
  // The run's own clock: every frame's step, whatever the time scale (game time stands
  // still while the network popup is open; this does not).
  double RunTime() const;

  std::unique_ptr<engine::World> world;
  std::vector<engine::LogLine> log;
  ServiceObjects services;
  NetworkLog network;
  std::unique_ptr<LevelAssets> assets;
  std::unique_ptr<Timeline> timeline;

 private:
  std::filesystem::path contentDir_, dataDir_;
  engine::Settings settings_;
  int logSink_ = -1;
};

// The data folder of a sim run: the scenario's `data_dir`, or a fresh temporary folder
// removed with everything in it when the run ends, so every such run is a first run.
class RunFolder {
 public:
  explicit RunFolder(const std::optional<std::filesystem::path>& dataDir);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  // Empty when no temporary folder could be made.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool scratch_ = false;
};

}  // namespace app
