#pragma once
// Every channel raise and boat notification of a run, in order, with the frame
// and game time it happened at.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class World;
}
class BoatBehaviour;
class BoatPickupPoint;
class PickupController;
class LevelAssets;

namespace app {

class Timeline {
 public:
  explicit Timeline(const engine::World& world) : world_(world) {}
  void Record(std::string event, nlohmann::json args = nlohmann::json::array());
  // Off: events are only counted, for a run whose report leaves the timeline out.
  void KeepEntries(bool keep) { keep_ = keep; }
  void WatchChannels(LevelAssets& assets);
  void WatchBoat(BoatBehaviour& boat);
  void WatchDockArea(PickupController& area);
  void WatchDock(BoatPickupPoint& dock);

  const std::vector<nlohmann::json>& Entries() const { return entries_; }
  // When set, every entry carries "level": the index it gives (the run's level).
  std::function<int()> levelIndex;
  // How many times `event` was recorded.
  size_t Count(std::string_view event) const;

 private:
  const engine::World& world_;
  std::vector<nlohmann::json> entries_;
  std::map<std::string, size_t, std::less<>> counts_;
  bool keep_ = true;
};

}  // namespace app
