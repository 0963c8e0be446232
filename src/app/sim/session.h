#pragma once
// One level played headless: the world, the content, the scene, a timeline and
// the log, with the report the sim command prints.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Level/LevelScene.h"
#include "app/sim/timeline.h"
#include "engine/log.h"

namespace engine {
class World;
}
class LevelAssets;
class BoatConfiguration;
struct LevelText;

namespace app {

class LevelSession {
 public:
  // Loads the content; throws ContentError naming the file and the fault.
  LevelSession(const std::filesystem::path& contentDir, uint64_t seed);
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  // Builds the level into the scene; returns its content errors.
  const std::vector<std::string>& Load(const LevelText& level);
  // The boat's move operation, as a tap on it would call it. A boat that a tap
  // cannot reach (inside a basement, or gone) is not moved; the refusal is logged.
  enum class Tap { Moved, NoSuchBoat, NotTappable };
  Tap TapBoat(const std::string& name);
  void Frame(double dt);

  // No tween runs and no routine waits on time; a running rail belt is at rest.
  bool Idle() const;
  // Every boat has left the board.
  bool Cleared() const;
  std::vector<BoatConfiguration*> Boats() const;

  engine::World& World() { return *world_; }
  LevelAssets& Assets() { return *assets_; }
  LevelScene& Scene() { return scene_; }
  Timeline& GetTimeline() { return *timeline_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  nlohmann::json Report() const;

 private:
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<LevelAssets> assets_;
  std::unique_ptr<Timeline> timeline_;
  std::vector<engine::LogLine> log_;
  int logSink_ = -1;
  LevelScene scene_;
  std::vector<std::string> errors_;
};

// The board's part of a report: boats, basements, rails, groups, the spawn
// counts, the template, the queue, the waiting count and the docks.
nlohmann::json BoardReport(const engine::World& world, const LevelAssets& assets,
                           const LevelScene& scene);
std::vector<BoatConfiguration*> BoardBoats(const LevelScene& scene);

}  // namespace app
