/*
 * Sets up a sim run's engine world in two stages and owns its data folder. The SimWorld
 * constructor makes the world, log sink, device state and services; Finish then adds the network
 * log, assets and timeline. SetNetwork records into the timeline, so it needs Finish first.
 */
#include "app/sim/sim_world.h"

#include <stdlib.h>

#include "Level/LevelAssets.h"
#include "app/ad_services.h"
#include "app/sim/session.h"
#include "engine/device/device_facts.h"
#include "engine/world.h"

namespace app {

SimWorld::SimWorld(const std::filesystem::path& contentDir, uint64_t seed,
                   const SessionOptions& options, RunServices kind)
    : world(std::make_unique<engine::World>(seed)),
      contentDir_(contentDir),
      dataDir_(options.dataDir),
      settings_(options.settings ? *options.settings : engine::Settings{}) {
  logSink_ = engine::Log::AddSink([this](const engine::LogLine& line) { log.push_back(line); });
  try {
    engine::Device(*world).SetSimulatedReachability(engine::Reachability::LocalNetwork);
    // A level run without settings (the solver's, the editor's) has no remote flags.
    const bool install = kind == RunServices::Game || options.settings;
    if (install) InstallServices(*world, settings_);
    // A level run without settings passes null here; otherwise the services get this object's own
    // copy, not the caller's.
    services =
        BuildServiceObjects(*world, contentDir, dataDir_, install ? &settings_ : options.settings);
    if (kind == RunServices::Game) AddAdServices();
  } catch (...) {
    // A throwing constructor never reaches the destructor, so the sink, which captures this, is
    // removed by hand.
    world.reset();
    engine::Log::RemoveSink(logSink_);
    throw;
  }
}

SimWorld::~SimWorld() {
  Close();
}

void SimWorld::AddAdServices() {
  BuildAdServices(*world, settings_, contentDir_, {false, dataDir_});
}

void SimWorld::Finish() {
  network.Start(*world);
  assets = LevelAssets::Load(contentDir_);
  timeline = std::make_unique<Timeline>(*world);
  timeline->WatchChannels(*assets);
}

void SimWorld::Close() {
  // The world goes while the sink still listens, so lines logged during teardown are kept. Calling
  // Close again does nothing.
  world.reset();
  if (logSink_ >= 0) engine::Log::RemoveSink(logSink_);
  logSink_ = -1;
}

void SimWorld::SetNetwork(bool online) {
  network.SetOnline(*world, online);
  timeline->Record("network", {online ? "online" : "offline"});
}

double SimWorld::RunTime() const {
  return world->GetClock().UnscaledTime();
}

RunFolder::RunFolder(const std::optional<std::filesystem::path>& dataDir) {
  if (dataDir) {
    path_ = *dataDir;
    return;
  }
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "dockside-sim-XXXXXX").string();
  // mkdtemp rewrites the X's in place; on failure path_ stays empty, which StartSession reports.
  if (!ec && mkdtemp(pattern.data())) {
    path_ = pattern;
    scratch_ = true;
  }
}

RunFolder::~RunFolder() {
  std::error_code ec;
  if (scratch_) std::filesystem::remove_all(path_, ec);
}

}  // namespace app
